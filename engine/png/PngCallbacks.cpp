/*
 * Turns a libpng error into a recorded fault and a jump, drops warnings, and tells from a two-byte
 * probe which byte comes first.
 */
#include "PngCallbacks.h"

#include <cstdint>
#include <cstring>

void pngFailed(png_structp png, png_const_charp message) {
  auto* stream = static_cast<PngStream*>(png_get_error_ptr(png));
  setFault(*stream->fault, "%s (%s)", stream->context, message);
  png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

bool littleEndianHost() {
  const uint16_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}
