#pragma once

#include <cstdint>

#include "FileFault.h"

// The most pixels an image of the host may have, whether made or loaded from a
// file: 128 Mi pixels (512 MiB as RGBA). A file that claims more is refused
// before any pixel memory is taken.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 27;

// The most bytes an image file may have (it is read whole before it is
// decoded): what the largest image allowed needs when stored with no
// compression at all at the widest pixel either format holds (8 bytes, PNG's
// 16-bit RGBA) and a filter byte for every pixel (a PNG one pixel wide), 1152
// MiB. A file of any image within kMaxImagePixels that compresses at all is
// smaller.
constexpr uint64_t kMaxImageFileBytes = kMaxImagePixels * 9;

// Whether a file's claim of `width` x `height` pixels is within
// kMaxImagePixels; false with the fault set when it is not.
bool pixelCountAllowed(uint32_t width, uint32_t height, FileFault& fault);

// Sets the fault of a file too short for the image its header claims.
void setTooShortFault(FileFault& fault, uint32_t width, uint32_t height);
