/*
 * Writes pixel and palette bytes straight into a bitmap, with the pattern and its parameters read
 * from the input. A 1-bit image is tidied afterwards, because the patterns write whole bytes and
 * would leave padding bits set.
 */
#include "PixelFill.h"

#include <cstring>

namespace {

class Noise {
 public:
  // A xorshift state of 0 would stay 0 for ever, so the lowest bit is forced on; seeds 6 and 7
  // thus give the same noise.
  explicit Noise(uint32_t seed) : state_(seed | 1) {}
  unsigned char next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<unsigned char>(state_ >> 24);
  }

 private:
  uint32_t state_;
};

void fillGradient(BitmapBuffer& image, std::size_t rowBytes, FuzzInput& input) {
  const unsigned along = input.byte(), down = input.byte(), start = input.byte();
  for (uint32_t y = 0; y < image.height; ++y) {
    unsigned char* row = image.pixels + y * rowBytes;
    // The sum wraps modulo 256: start 250 and along 10 give 250, 4, 14 in the first row.
    for (std::size_t i = 0; i < rowBytes; ++i)
      row[i] = static_cast<unsigned char>(start + along * i + down * y);
  }
}

void fillNoise(unsigned char* bytes, std::size_t count, FuzzInput& input) {
  Noise noise(input.word());
  for (std::size_t i = 0; i < count; ++i) bytes[i] = noise.next();
}

void clearPadding(BitmapBuffer& image, std::size_t rowBytes) {
  // Width 10 leaves 6 padding bits and the mask 0xC0, which keeps the top two bits of the row's
  // last byte; width 16 leaves none and the mask 0xFF.
  const uint32_t padding = (8 - image.width % 8) % 8;
  const auto kept = static_cast<unsigned char>(0xFFu << padding);
  for (uint32_t y = 0; y < image.height; ++y) image.pixels[y * rowBytes + rowBytes - 1] &= kept;
}

}  // namespace

void fillPixels(BitmapBuffer& image, FuzzInput& input) {
  const std::size_t rowBytes = image.RowBytes();
  const std::size_t bytes = rowBytes * image.height;
  switch (input.below(4)) {
    // Keeps the pixels as the engine made them; an exhausted input ends up here.
    case 0: break;
    case 1: std::memset(image.pixels, input.byte(), bytes); break;
    case 2: fillGradient(image, rowBytes, input); break;
    default: fillNoise(image.pixels, bytes, input); break;
  }
  if (image.imageType == kBitmapBW) clearPadding(image, rowBytes);
  if (image.palette != nullptr && input.below(2) == 1)
    fillNoise(reinterpret_cast<unsigned char*>(image.palette),
              BitmapBuffer::kPaletteEntries * sizeof(BitmapColor), input);
}
