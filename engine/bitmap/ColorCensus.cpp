/*
 * Counts an image's distinct colours with a bitmap over all 24-bit values. The constructor marks
 * the colours present, then sums the bits word by word, which lets rankOf answer from one word and
 * one running count. The histogram relies on colors() and rankOf sharing the same ascending order.
 */
#include "ColorCensus.h"

#include <bitset>
#include <limits>

#include "ColorRows.h"

namespace {

constexpr std::size_t kColorWords = (std::size_t{1} << 24) / 64;

uint32_t bitsSet(uint64_t word) {
  return static_cast<uint32_t>(std::bitset<64>(word).count());
}

// Calls `visit(color)` for every pixel of `image`, row by row.
template <typename Visit>
void forEachPixelColor(const BitmapBuffer& image, Visit visit) {
  std::vector<unsigned char> colors(3 * std::size_t{image.width});
  for (uint32_t y = 0; y < image.height; ++y) {
    bitmap_color::readColorRow(image, y, colors.data());
    for (std::size_t i = 0; i < colors.size(); i += 3) visit(packColor(&colors[i]));
  }
}

}  // namespace

ColorCensus::ColorCensus(const BitmapBuffer& image)
    : present_(kColorWords), before_(kColorWords), distinct_(0) {
  // The upper 18 bits of a colour pick the word, the lower 6 the bit: colour 65 is bit 1 of word
  // 1.
  forEachPixelColor(
      image, [this](PackedColor color) { present_[color >> 6] |= uint64_t{1} << (color & 63); });
  for (std::size_t word = 0; word < kColorWords; ++word) {
    before_[word] = distinct_;
    distinct_ += bitsSet(present_[word]);
  }
}

uint32_t ColorCensus::rankOf(PackedColor color) const {
  // Masks the bits under the colour's own, so the colour itself is not counted and ranks start at
  // 0.
  const uint64_t below = (uint64_t{1} << (color & 63)) - 1;
  return before_[color >> 6] + bitsSet(present_[color >> 6] & below);
}

std::vector<PackedColor> ColorCensus::colors() const {
  std::vector<PackedColor> colors;
  colors.reserve(distinct_);
  // Each step clears the lowest set bit; its index is the number of bits below it, so 0b1000 gives
  // 0b0111 and thus 3.
  for (std::size_t word = 0; word < kColorWords; ++word)
    for (uint64_t bits = present_[word]; bits != 0; bits &= bits - 1)
      colors.push_back(static_cast<PackedColor>(word * 64 + bitsSet((bits & (~bits + 1)) - 1)));
  return colors;
}

std::vector<ColorCount> ColorCensus::histogram(const BitmapBuffer& image) const {
  std::vector<ColorCount> counts;
  counts.reserve(distinct_);
  for (PackedColor color : colors()) counts.push_back(ColorCount{color, 0});
  forEachPixelColor(image, [&](PackedColor color) {
    uint32_t& pixels = counts[rankOf(color)].pixels;
    if (pixels != std::numeric_limits<uint32_t>::max()) ++pixels;
  });
  return counts;
}
