#pragma once

#include "BitmapLibrary.h"
#include "FileFault.h"

// Writes `image` to the PNG file at `path`, keeping its type: 3 RGB, 4 RGBA,
// 5 grey of 8 bits, 6 grey of 1 bit, 7 grey of 16 bits, 8 palette (with as
// many entries as the palette uses and the pixels need). What lies at `path`
// is replaced only by a complete file (see FileReplacement): on failure it is
// left as it was and the fault is set. Never throws.
bool writePng(const BitmapBuffer& image, const char* path, FileFault& fault) noexcept;
