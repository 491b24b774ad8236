#pragma once

#include <cstdint>

#include "Candidates.h"
#include "ScoredBlock.h"

namespace rav::palette {

// The exact search by the entries' scores (see CandidateSet), several
// entries per instruction: the smallest score's low byte is the lowest index
// among the nearest entries. The colour enters as 16-bit lanes of 16 x each
// component, so each must lie in kScoredLow..kScoredHigh; there every score
// fits in 32 bits and no distance can wrap, so the answer is the exact
// search's over the entries searched.
constexpr int32_t kScoredLow = -2048;
constexpr int32_t kScoredHigh = 2047;

inline bool withinScoredRange(int32_t red, int32_t green, int32_t blue) {
  return red >= kScoredLow && red <= kScoredHigh && green >= kScoredLow && green <= kScoredHigh &&
         blue >= kScoredLow && blue <= kScoredHigh;
}

// The entry of the smallest score among the `count` blocks from `blocks`
// (count >= 1); each search keeps four running minima of its vectors apart.
using ScoredSearch = unsigned char (*)(const ScoredBlock* blocks, int count, int32_t red,
                                       int32_t green, int32_t blue);

// The searches of each instruction set that has one, defined where the build
// has that set (see PaletteKernels.h).
unsigned char nearestByScoreSse2(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                 int32_t blue);
unsigned char nearestByScoreAvx2(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                 int32_t blue);
unsigned char nearestByScoreAvx512(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                   int32_t blue);

}  // namespace rav::palette
