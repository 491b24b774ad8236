/*
 * Checks claimed image sizes and words the faults for files that fail.
 */
#include "ImageLimits.h"

bool pixelCountAllowed(uint32_t width, uint32_t height, FileFault& fault) {
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass.
  if (uint64_t{width} * height <= kMaxImagePixels) return true;
  setFault(fault, "image of %u x %u pixels is larger than the %llu pixels allowed", width, height,
           static_cast<unsigned long long>(kMaxImagePixels));
  return false;
}

void setTooShortFault(FileFault& fault, uint32_t width, uint32_t height) {
  setFault(fault, "the file is truncated (too short for an image of %u x %u pixels)", width,
           height);
}
