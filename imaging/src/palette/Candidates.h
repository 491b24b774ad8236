#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstdint>

namespace rav::palette {

// Two 16-bit lanes, `low` in the low half: the pairs of the multiply-adds.
inline int32_t pairOf(int32_t low, int32_t high) {
  return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFFu) |
                              (static_cast<uint32_t>(high) << 16));
}

// Palette entries in ascending index order, with the terms the block kernels
// need. For a colour p and entry c of index i the kernels compute the score
//   bias - 512 (p . c)  with  bias = 256 |c|^2 + i,
// which equals 256 |p - c|^2 + i - 256 |p|^2. The last term is the same for
// every entry, so the smallest score belongs to the nearest entry, the lowest
// index among equals, and its low byte is that index.
struct CandidateSet {
  int count = 0;
  // Aligned to cache lines, where vector searches load them.
  alignas(64) int32_t red[256];
  alignas(64) int32_t green[256];
  alignas(64) int32_t blue[256];
  alignas(64) int32_t bias[256];
  // 16-bit pairs for multiply-add against pairs (16 red, 16 green) and
  // (16 blue, 0) of the colour: (-32 red, -32 green) and (-32 blue, 0).
  alignas(64) int32_t redGreenFactors[256];
  alignas(64) int32_t blueFactors[256];
};

// The score terms of entry `index` of `palette`.
struct ScoreTerms {
  int32_t bias;
  int32_t redGreenFactors;
  int32_t blueFactors;
};
inline ScoreTerms scoreTermsOf(const RGBQUAD* palette, int index) {
  const int32_t r = palette[index].rgbRed, g = palette[index].rgbGreen, b = palette[index].rgbBlue;
  return {256 * (r * r + g * g + b * b) + index, pairOf(-32 * r, -32 * g), pairOf(-32 * b, 0)};
}

// A box of colours, bounds inclusive.
struct ColorBox {
  int32_t low[3];   // red, green, blue
  int32_t high[3];  // red, green, blue
};

// All 256 entries of `palette`.
void loadCandidates(const RGBQUAD* palette, CandidateSet& all);

// The entries of `from` that may be nearest to some colour of `box`: an entry
// whose smallest distance to the box exceeds the largest distance of some other
// entry to the box is farther than that entry from every colour of the box and
// is left out. Entries at an equal bound stay, so ties keep every contender.
void selectCandidates(const CandidateSet& from, const ColorBox& box, CandidateSet& selected);

}  // namespace rav::palette
