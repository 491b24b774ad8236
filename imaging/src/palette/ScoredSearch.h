#pragma once

#include <cstdint>

#include "Candidates.h"

namespace rav::palette {

// The exact search over all 256 entries by the candidates' scores (see
// CandidateSet), several entries per instruction: the smallest score's low byte
// is the lowest index among the nearest entries. The colour enters as 16-bit
// lanes of 16 x each component, so each must lie in kScoredLow..kScoredHigh;
// there every score fits in 32 bits and no distance can wrap, so the answer is
// the exact search's.
constexpr int32_t kScoredLow = -2048;
constexpr int32_t kScoredHigh = 2047;

inline bool withinScoredRange(int32_t red, int32_t green, int32_t blue) {
  return red >= kScoredLow && red <= kScoredHigh && green >= kScoredLow && green <= kScoredHigh &&
         blue >= kScoredLow && blue <= kScoredHigh;
}

// `all` must hold the 256 entries in index order (loadCandidates).
using ScoredSearch = unsigned char (*)(const CandidateSet& all, int32_t red, int32_t green,
                                       int32_t blue);

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define RAV_PALETTE_HAVE_SCORED_SEARCH 1
// Only on processors with AVX2, and with AVX-512 (F, BW).
unsigned char nearestByScoreAvx2(const CandidateSet& all, int32_t red, int32_t green,
                                 int32_t blue);
unsigned char nearestByScoreAvx512(const CandidateSet& all, int32_t red, int32_t green,
                                   int32_t blue);
// Whether this processor runs them.
bool runsScoredSearchAvx2();
bool runsScoredSearchAvx512();
#endif

// The fastest scored search this processor runs, or nullptr where it has none.
ScoredSearch fastestScoredSearch();

}  // namespace rav::palette
