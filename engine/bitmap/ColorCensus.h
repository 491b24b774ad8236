#pragma once

// The distinct colours of an image, for building its palette.

#include <cstdint>
#include <vector>

#include "BitmapLibrary.h"

// A colour as the number 0xRRGGBB.
using PackedColor = uint32_t;

// How many pixels of an image have one colour.
struct ColorCount {
  PackedColor color;
  uint32_t pixels;  // saturates at UINT32_MAX
};

// One presence bit for each of the 2^24 colours (2 MiB) and the running count
// of distinct colours before each 64-bit word of them (1 MiB), so that every
// colour present has its rank among the distinct colours in ascending order.
class ColorCensus {
 public:
  // Reads every pixel of `image`, which must be readable as colours.
  // Throws std::bad_alloc.
  explicit ColorCensus(const BitmapBuffer& image);

  uint32_t distinctColors() const { return distinct_; }

  // The position of `color`, which must be present, among the distinct
  // colours in ascending order.
  uint32_t rankOf(PackedColor color) const;

  // The distinct colours in ascending order. Throws std::bad_alloc.
  std::vector<PackedColor> colors() const;

  // Each distinct colour, in ascending order, with its number of pixels in
  // `image`, the image the census was taken of. Throws std::bad_alloc.
  std::vector<ColorCount> histogram(const BitmapBuffer& image) const;

 private:
  std::vector<uint64_t> present_;
  std::vector<uint32_t> before_;
  uint32_t distinct_;
};

// The colour of the pixel at `rgb` (bytes red, green, blue).
inline PackedColor packColor(const unsigned char* rgb) {
  return PackedColor{rgb[0]} << 16 | PackedColor{rgb[1]} << 8 | rgb[2];
}
