#pragma once

// Pixels of any image type read as colours, for the colour-mode conversions.

#include <cstdint>

#include "BitmapLibrary.h"

namespace bitmap_color {

// The Rec. 601 luma of a colour (0.299 red + 0.587 green + 0.114 blue),
// rounded half up, in exact integer arithmetic: a grey (v, v, v) gives v.
constexpr uint8_t luma(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((299u * red + 587u * green + 114u * blue + 500u) / 1000u);
}

// A 16-bit grey level reduced to 8 bits: level / 257 rounded to the nearest
// (0 stays 0, 65535 becomes 255, 32768 is the first level to reach 128).
constexpr uint8_t reduce16(uint16_t level) {
  return static_cast<uint8_t>((level + 128u) / 257u);
}

// True when the image's pixels can be read as colours: a type from 3 to 8
// with its pixels, and an indexed image with its palette.
bool readableAsColors(const BitmapBuffer& image);

// Row `y` of a readable image as 3 * width bytes red, green, blue: alpha
// dropped, 16-bit grey reduced to 8 bits, 1-bit pixels as black (0) and white
// (255), indexed pixels through the palette's 256 entries.
void readColorRow(const BitmapBuffer& image, uint32_t y, unsigned char* colors);

}  // namespace bitmap_color
