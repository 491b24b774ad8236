#pragma once

// Pixel access and test images for the bitmap library's tests.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BitmapLibrary.h"

using BitmapPtr = std::unique_ptr<BitmapBuffer>;

// The pixel at column x, row y as one number: the pixel's bytes in memory
// order, or 0/1 for the 1-bit type.
inline uint32_t pixelAt(const BitmapBuffer& image, uint32_t x, uint32_t y) {
  const unsigned char* row = image.pixels + std::size_t{y} * image.RowBytes();
  if (image.imageType == kBitmapBW) return (row[x / 8] >> (7 - x % 8)) & 1u;
  const uint32_t bytes = image.RowBytes() / image.width;
  uint32_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i) value = value << 8 | row[std::size_t{x} * bytes + i];
  return value;
}

inline void setPixel(BitmapBuffer& image, uint32_t x, uint32_t y, uint32_t value) {
  unsigned char* row = image.pixels + std::size_t{y} * image.RowBytes();
  if (image.imageType == kBitmapBW) {
    const auto mask = static_cast<unsigned char>(0x80u >> (x % 8));
    row[x / 8] =
        static_cast<unsigned char>((value & 1u) != 0 ? row[x / 8] | mask : row[x / 8] & ~mask);
    return;
  }
  const uint32_t bytes = image.RowBytes() / image.width;
  for (uint32_t i = bytes; i-- > 0; value >>= 8) row[std::size_t{x} * bytes + i] = value & 0xFFu;
}

// A 16-bit grey level, in the native byte order the type keeps.
inline uint16_t level16At(const BitmapBuffer& image, uint32_t x, uint32_t y) {
  uint16_t level = 0;
  std::memcpy(&level, image.pixels + std::size_t{y} * image.RowBytes() + 2 * std::size_t{x}, 2);
  return level;
}

inline void setLevel16(BitmapBuffer& image, uint32_t x, uint32_t y, uint16_t level) {
  std::memcpy(image.pixels + std::size_t{y} * image.RowBytes() + 2 * std::size_t{x}, &level, 2);
}

// A one-row image of `type` with the given pixels, as setPixel takes them
// (16-bit grey: the levels).
inline BitmapPtr rowImage(int32_t type, const std::vector<uint32_t>& pixels) {
  BitmapPtr image(new BitmapBuffer(static_cast<uint32_t>(pixels.size()), 1, type));
  for (uint32_t x = 0; x < image->width; ++x) {
    if (type == kBitmapGray16)
      setLevel16(*image, x, 0, static_cast<uint16_t>(pixels[x]));
    else
      setPixel(*image, x, 0, pixels[x]);
  }
  return image;
}

// The colour of an indexed image's pixel through its palette, as 0xRRGGBB.
inline uint32_t paletteColorAt(const BitmapBuffer& image, uint32_t x, uint32_t y) {
  const BitmapColor& color = image.palette[pixelAt(image, x, y)];
  return uint32_t{color.red} << 16 | uint32_t{color.green} << 8 | color.blue;
}

// An image whose pixels differ from their neighbours, and an indexed image's
// palette that differs from the default ramp.
inline BitmapPtr patternedImage(uint32_t width, uint32_t height, int32_t imageType) {
  BitmapPtr image(new BitmapBuffer(width, height, imageType));
  uint32_t state = 2463534242u ^ (width * 31 + height * 7 + static_cast<uint32_t>(imageType));
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      setPixel(*image, x, y, state);
    }
  }
  if (image->palette != nullptr) {
    for (uint32_t i = 0; i < BitmapBuffer::kPaletteEntries; ++i)
      image->palette[i] =
          BitmapColor{static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                      static_cast<unsigned char>(i * 7)};
    image->paletteSize = 200;
  }
  return image;
}

inline BitmapPtr uniformImage(uint32_t width, uint32_t height, int32_t imageType, uint32_t value) {
  BitmapPtr image(new BitmapBuffer(width, height, imageType));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) setPixel(*image, x, y, value);
  return image;
}

inline bool samePalette(const BitmapBuffer& a, const BitmapBuffer& b) {
  if (a.paletteSize != b.paletteSize || (a.palette == nullptr) != (b.palette == nullptr))
    return false;
  return a.palette == nullptr ||
         std::memcmp(a.palette, b.palette, BitmapBuffer::kPaletteEntries * sizeof(BitmapColor)) ==
             0;
}

constexpr int32_t kAllTypes[] = {kBitmapRGB, kBitmapRGBA,   kBitmapGray,
                                 kBitmapBW,  kBitmapGray16, kBitmapIndexed};
