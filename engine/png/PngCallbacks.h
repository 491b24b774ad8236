#pragma once

// libpng's error callbacks, which keep what went wrong as a FileFault.

#include <png.h>

#include <cstdio>

#include "FileFault.h"

// The PNG file's stream and the fault record, shared with libpng's callbacks.
struct PngStream {
  std::FILE* file;
  FileFault* fault;
  const char* context;  // what a libpng error message is about
};

// libpng's error callback: keeps the stream's context and libpng's message as
// the fault and returns to the setjmp of the running phase. Warnings are
// dropped.
[[noreturn]] void pngFailed(png_structp png, png_const_charp message);
void pngWarned(png_structp png, png_const_charp message);

// True on hosts that keep 16-bit values with the low byte first.
bool littleEndianHost();
