#pragma once

// How each image type lays out its pixels, for the library's own code.

#include <cstdint>

namespace bitmap_layout {

// True for the type codes 3 to 8.
bool isKnownType(int32_t imageType);

// Bytes of one pixel, or 0 for the packed 1-bit type.
uint32_t bytesPerPixel(int32_t imageType);

// Bytes of one row of `width` pixels; 0 for an unknown type.
uint64_t rowBytes(uint64_t width, int32_t imageType);

}  // namespace bitmap_layout
