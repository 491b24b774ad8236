#include "../cpu/TargetCode.h"
#include "ScoredSearch.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include "ScoreLanes.h"

RAV_TARGET_BEGIN("avx2")

namespace rav::palette {

namespace {

// The scores of entries i..i + 7.
inline __m256i scoresAt(const CandidateSet& all, int i,
                                                        __m256i redGreen, __m256i bluePair) {
  const __m256i bias = _mm256_load_si256(reinterpret_cast<const __m256i*>(all.bias + i));
  const __m256i blueFactors =
      _mm256_load_si256(reinterpret_cast<const __m256i*>(all.blueFactors + i));
  const __m256i redGreenFactors =
      _mm256_load_si256(reinterpret_cast<const __m256i*>(all.redGreenFactors + i));
  return _mm256_add_epi32(_mm256_add_epi32(bias, _mm256_madd_epi16(bluePair, blueFactors)),
                          _mm256_madd_epi16(redGreen, redGreenFactors));
}

}  // namespace

unsigned char nearestByScoreAvx2(const CandidateSet& all,
                                                                 int32_t red, int32_t green,
                                                                 int32_t blue) {
  const __m256i redGreen = _mm256_set1_epi32(pairOf(16 * red, 16 * green));
  const __m256i bluePair = _mm256_set1_epi32(pairOf(16 * blue, 0));
  // Four running minima, so that the minima do not wait on each other.
  __m256i best0 = scoresAt(all, 0, redGreen, bluePair);
  __m256i best1 = scoresAt(all, 8, redGreen, bluePair);
  __m256i best2 = scoresAt(all, 16, redGreen, bluePair);
  __m256i best3 = scoresAt(all, 24, redGreen, bluePair);
  for (int i = 32; i < 256; i += 32) {
    best0 = _mm256_min_epi32(best0, scoresAt(all, i, redGreen, bluePair));
    best1 = _mm256_min_epi32(best1, scoresAt(all, i + 8, redGreen, bluePair));
    best2 = _mm256_min_epi32(best2, scoresAt(all, i + 16, redGreen, bluePair));
    best3 = _mm256_min_epi32(best3, scoresAt(all, i + 24, redGreen, bluePair));
  }
  return lowByteOfLeast(
      _mm256_min_epi32(_mm256_min_epi32(best0, best1), _mm256_min_epi32(best2, best3)));
}

}  // namespace rav::palette

RAV_TARGET_END

#endif
