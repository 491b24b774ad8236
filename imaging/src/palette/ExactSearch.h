#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstdint>

#include "../Sse2Support.h"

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

#if RAV_HAS_SSE2
#define RAV_PALETTE_HAVE_SSE2_SEARCH 1
// The lowest index among the entries of `palette` (256, reserved byte ignored)
// nearest to the colour, which must lie within the no-wrap range; four entries
// at a time.
unsigned char nearestEntrySse2(const RGBQUAD* palette, int32_t red, int32_t green, int32_t blue);
#endif

}  // namespace rav::palette
