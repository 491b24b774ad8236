/*
 * Translates a row of each supported pixel format into red, green, blue bytes, so that callers
 * need only one format. readableAsColors must have accepted the image first, because readColorRow
 * uses the pixels and palette without checking them.
 */
#include "ColorRows.h"

#include <cstring>

namespace bitmap_color {

bool readableAsColors(const BitmapBuffer& image) {
  // Relies on the type constants from RGB to indexed being contiguous.
  if (image.imageType < kBitmapRGB || image.imageType > kBitmapIndexed) return false;
  if (image.imageType == kBitmapIndexed && image.palette == nullptr) return false;
  return image.pixels != nullptr;
}

void readColorRow(const BitmapBuffer& image, uint32_t y, unsigned char* colors) {
  const unsigned char* row = image.pixels + std::size_t{y} * image.RowBytes();
  const auto put = [colors](uint32_t x, unsigned char red, unsigned char green,
                            unsigned char blue) {
    colors[3 * std::size_t{x}] = red;
    colors[3 * std::size_t{x} + 1] = green;
    colors[3 * std::size_t{x} + 2] = blue;
  };
  switch (image.imageType) {
    case kBitmapRGB: std::memcpy(colors, row, 3 * std::size_t{image.width}); break;
    case kBitmapRGBA:
      for (uint32_t x = 0; x < image.width; ++x)
        put(x, row[4 * std::size_t{x}], row[4 * std::size_t{x} + 1], row[4 * std::size_t{x} + 2]);
      break;
    case kBitmapGray:
      for (uint32_t x = 0; x < image.width; ++x) put(x, row[x], row[x], row[x]);
      break;
    case kBitmapBW:
      for (uint32_t x = 0; x < image.width; ++x) {
        // The leftmost pixel is the top bit of its byte: x = 10 reads bit 5 of byte 1.
        const unsigned char level = (row[x / 8] >> (7 - x % 8) & 1u) != 0 ? 255 : 0;
        put(x, level, level, level);
      }
      break;
    case kBitmapGray16:
      for (uint32_t x = 0; x < image.width; ++x) {
        uint16_t level = 0;
        // Levels are stored in the machine's byte order; memcpy reads them without needing an
        // aligned row.
        std::memcpy(&level, row + 2 * std::size_t{x}, sizeof level);
        const uint8_t reduced = reduce16(level);
        put(x, reduced, reduced, reduced);
      }
      break;
    case kBitmapIndexed:
      for (uint32_t x = 0; x < image.width; ++x) {
        // A byte index reaches at most entry 255, so it stays within the full table even when
        // paletteSize is smaller.
        const BitmapColor& color = image.palette[row[x]];
        put(x, color.red, color.green, color.blue);
      }
      break;
    default: break;
  }
}

}  // namespace bitmap_color
