#pragma once

// What went wrong in a PNG read or write, kept in plain storage: libpng reports
// its errors by longjmp, which must skip no C++ object with a destructor.

#include <png.h>

#include <cstddef>
#include <cstdio>

struct PngFault {
  static constexpr std::size_t kSize = 256;
  char text[kSize];
};

// The PNG file's stream and the fault record, shared with libpng's callbacks.
struct PngStream {
  std::FILE* file;
  PngFault* fault;
  const char* context;  // what a libpng error message is about
};

// Sets the fault text, printf-style.
void setFault(PngFault& fault, const char* format, ...) __attribute__((format(printf, 2, 3)));

// libpng's error callback: keeps the stream's context and libpng's message as
// the fault and returns to the setjmp of the running phase. Warnings are
// dropped.
[[noreturn]] void pngFailed(png_structp png, png_const_charp message);
void pngWarned(png_structp png, png_const_charp message);

// True on hosts that keep 16-bit values with the low byte first.
bool littleEndianHost();
