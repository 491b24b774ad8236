#include "PaletteQuantization.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kChannels = 3;

uint32_t channelOf(PackedColor color, int channel) {
  return color >> (8 * (kChannels - 1 - channel)) & 0xFFu;
}

// The squared error about the mean of pixels whose count, sum and sum of
// squares are given.
double squaredError(double pixels, double sum, double squares) {
  return pixels > 0 ? squares - sum * sum / pixels : 0;
}

// A run [begin, end) of the histogram and what choosing its cut needs.
struct Box {
  std::size_t begin;
  std::size_t end;
  double error;     // summed squared error of all channels
  int cutChannel;   // the channel of largest error among those with two values; -1: none
  uint64_t pixels;  // pixel count
  std::array<uint64_t, kChannels> sums;
};

Box measure(const std::vector<ColorCount>& histogram, std::size_t begin, std::size_t end) {
  Box box{begin, end, 0, -1, 0, {}};
  std::array<double, kChannels> squares{};
  std::array<uint32_t, kChannels> least{255, 255, 255}, most{};
  for (std::size_t i = begin; i < end; ++i) {
    box.pixels += histogram[i].pixels;
    for (int c = 0; c < kChannels; ++c) {
      const uint32_t value = channelOf(histogram[i].color, c);
      box.sums[c] += uint64_t{value} * histogram[i].pixels;
      squares[c] += double(value) * value * histogram[i].pixels;
      least[c] = std::min(least[c], value);
      most[c] = std::max(most[c], value);
    }
  }
  double largest = -1;
  for (int c = 0; c < kChannels; ++c) {
    const double error = squaredError(double(box.pixels), double(box.sums[c]), squares[c]);
    box.error += error;
    if (least[c] < most[c] && error > largest) {
      largest = error;
      box.cutChannel = c;
    }
  }
  return box;
}

// The channel value at or below which the lower half of the cut lies: the
// one that minimises the two halves' summed squared error along the channel.
uint32_t cutValue(const std::vector<ColorCount>& histogram, const Box& box) {
  std::array<double, 256> levels{};  // pixels at each value of the channel
  for (std::size_t i = box.begin; i < box.end; ++i)
    levels[channelOf(histogram[i].color, box.cutChannel)] += histogram[i].pixels;
  double totalPixels = 0, totalSum = 0, totalSquares = 0;
  for (uint32_t v = 0; v < 256; ++v) {
    totalPixels += levels[v];
    totalSum += v * levels[v];
    totalSquares += double(v) * v * levels[v];
  }
  double pixels = 0, sum = 0, squares = 0, best = -1;
  uint32_t cut = 0;
  for (uint32_t v = 0; v < 255; ++v) {
    pixels += levels[v];
    sum += v * levels[v];
    squares += double(v) * v * levels[v];
    if (pixels == 0 || pixels == totalPixels) continue;
    const double error = squaredError(pixels, sum, squares) +
                         squaredError(totalPixels - pixels, totalSum - sum, totalSquares - squares);
    if (best < 0 || error < best) {
      best = error;
      cut = v;
    }
  }
  return cut;
}

BitmapColor meanColor(const std::vector<ColorCount>& histogram, const Box& box) {
  std::array<unsigned char, kChannels> mean{};
  for (int c = 0; c < kChannels; ++c)
    mean[c] =
        static_cast<unsigned char>(box.pixels > 0 ? (box.sums[c] + box.pixels / 2) / box.pixels
                                                  : channelOf(histogram[box.begin].color, c));
  return BitmapColor{mean[0], mean[1], mean[2]};
}

}  // namespace

std::vector<BitmapColor> quantizedPalette(std::vector<ColorCount> histogram, uint32_t colors) {
  std::vector<Box> boxes;
  if (histogram.empty() || colors == 0) return {};
  boxes.reserve(colors);
  boxes.push_back(measure(histogram, 0, histogram.size()));
  while (boxes.size() < colors) {
    Box* widest = nullptr;
    for (Box& box : boxes)
      if (box.cutChannel >= 0 && (widest == nullptr || box.error > widest->error)) widest = &box;
    if (widest == nullptr) break;
    const Box box = *widest;
    const uint32_t cut = cutValue(histogram, box);
    const auto middle = std::partition(
        histogram.begin() + static_cast<std::ptrdiff_t>(box.begin),
        histogram.begin() + static_cast<std::ptrdiff_t>(box.end),
        [&](const ColorCount& entry) { return channelOf(entry.color, box.cutChannel) <= cut; });
    const auto split = static_cast<std::size_t>(middle - histogram.begin());
    *widest = measure(histogram, box.begin, split);
    boxes.push_back(measure(histogram, split, box.end));
  }
  std::vector<BitmapColor> palette;
  palette.reserve(boxes.size());
  for (const Box& box : boxes) palette.push_back(meanColor(histogram, box));
  return palette;
}
