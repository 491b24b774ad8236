#include "ScoredSearch.h"

#ifdef RAV_PALETTE_HAVE_SCORED_SEARCH

#include <immintrin.h>

#include "ScoreLanes.h"

namespace rav::palette {

__attribute__((target("avx2"))) unsigned char nearestByScoreAvx2(const CandidateSet& all,
                                                                 int32_t red, int32_t green,
                                                                 int32_t blue) {
  const __m256i redGreen = _mm256_set1_epi32(pairOf(16 * red, 16 * green));
  const __m256i bluePair = _mm256_set1_epi32(pairOf(16 * blue, 0));
  __m256i best = _mm256_set1_epi32(INT32_MAX);
  for (int i = 0; i < 256; i += 8) {
    const __m256i bias = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(all.bias + i));
    const __m256i blueFactors =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(all.blueFactors + i));
    const __m256i redGreenFactors =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(all.redGreenFactors + i));
    const __m256i score =
        _mm256_add_epi32(_mm256_add_epi32(bias, _mm256_madd_epi16(bluePair, blueFactors)),
                         _mm256_madd_epi16(redGreen, redGreenFactors));
    best = _mm256_min_epi32(best, score);
  }
  return lowByteOfLeast(best);
}

}  // namespace rav::palette

#endif
