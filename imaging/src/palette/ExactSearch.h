#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstdint>

namespace rav::palette {

// Colours whose components all lie in kNoWrapLow..kNoWrapHigh differ from any
// byte by at most 26,754 per channel, so every squared distance to an entry is
// at most 3 x 26,754^2 = 2,147,329,548, below 2^31 - 1. For them the exact
// search, with its unsigned sums and early exits, finds exactly the lowest
// index among the entries at the smallest distance: no sum wraps, the first
// entry always beats the starting best distance, and an early exit only skips
// an entry already farther than one seen before.
constexpr int32_t kNoWrapLow = 255 - 26754;
constexpr int32_t kNoWrapHigh = 26754;

inline bool withinNoWrapRange(int32_t red, int32_t green, int32_t blue) {
  return red >= kNoWrapLow && red <= kNoWrapHigh && green >= kNoWrapLow && green <= kNoWrapHigh &&
         blue >= kNoWrapLow && blue <= kNoWrapHigh;
}

// The lowest index among the entries of `palette` (256, reserved byte
// ignored) nearest to the colour, which must lie within the no-wrap range.
using ExactSearch = unsigned char (*)(const RGBQUAD* palette, int32_t red, int32_t green,
                                      int32_t blue);

// Entry by entry from index 0, with differences, squares and sums as unsigned
// 32-bit numbers that wrap far outside 0..255, and the best distance starting
// at 2^31 - 1; an entry is skipped as soon as its red term, or its red and
// green terms, exceed the best distance, and replaces the best only when
// strictly nearer. Defined for every colour; where no sum can wrap, that is
// the nearest entry with the lowest index, which the vector search finds
// faster.
unsigned char nearestEntryScalar(const RGBQUAD* palette, int32_t red, int32_t green,
                                 int32_t blue);

// Four entries at a time, within the no-wrap range; defined where the build has
// SSE2.
unsigned char nearestEntrySse2(const RGBQUAD* palette, int32_t red, int32_t green, int32_t blue);

}  // namespace rav::palette
