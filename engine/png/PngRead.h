#pragma once

#include <cstddef>

#include "BitmapLibrary.h"
#include "FileFault.h"

// The bytes that every PNG file starts with, and whether `bytes` (`count` of
// the file's first bytes) start with them.
constexpr std::size_t kPngSignatureBytes = 8;
bool hasPngSignature(const unsigned char* bytes, std::size_t count);

// The image in the PNG file at `path`, interlaced or not, or null with the
// fault set. The file is read once, whole (see FileBytes), whatever it is: a
// regular file, a pipe, a device. Colour types map to image types: RGB to 3;
// RGBA and grey with alpha to 4; grey of 1 bit to 6, of 2, 4 or 8 bits to 5
// (scaled to 8 bits), of 16 bits to 7; palette of any depth to 8 with the
// file's palette entries (a transparency chunk is ignored). 16-bit colour is
// scaled to 8 bits. A header that claims more than kMaxImagePixels pixels, or
// more pixel data than the file's image data (its IDAT chunks, not the other
// chunks) could inflate to, is refused before any memory is sized from it.
// Never returns a partial image; never throws.
BitmapBuffer* readPng(const char* path, FileFault& fault) noexcept;

// The same from a whole file's `size` bytes in memory.
BitmapBuffer* readPngBytes(const unsigned char* bytes, std::size_t size, FileFault& fault) noexcept;
