#include "../cpu/TargetCode.h"
#include "ScoredSearch.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include "ScoreLanes.h"

RAV_AVX512_TARGET_BEGIN("avx2,avx512f,avx512bw")

namespace rav::palette {

namespace {

// The scores of entries i..i + 15.
inline __m512i scoresAt(const CandidateSet& all,
                                                                         int i, __m512i redGreen,
                                                                         __m512i bluePair) {
  const __m512i bias = _mm512_load_si512(all.bias + i);
  const __m512i blueFactors = _mm512_load_si512(all.blueFactors + i);
  const __m512i redGreenFactors = _mm512_load_si512(all.redGreenFactors + i);
  return _mm512_add_epi32(_mm512_add_epi32(bias, _mm512_madd_epi16(bluePair, blueFactors)),
                          _mm512_madd_epi16(redGreen, redGreenFactors));
}

}  // namespace

unsigned char nearestByScoreAvx512(
    const CandidateSet& all, int32_t red, int32_t green, int32_t blue) {
  const __m512i redGreen = _mm512_set1_epi32(pairOf(16 * red, 16 * green));
  const __m512i bluePair = _mm512_set1_epi32(pairOf(16 * blue, 0));
  // Four running minima, so that the minima do not wait on each other.
  __m512i best0 = scoresAt(all, 0, redGreen, bluePair);
  __m512i best1 = scoresAt(all, 16, redGreen, bluePair);
  __m512i best2 = scoresAt(all, 32, redGreen, bluePair);
  __m512i best3 = scoresAt(all, 48, redGreen, bluePair);
  for (int i = 64; i < 256; i += 64) {
    best0 = _mm512_min_epi32(best0, scoresAt(all, i, redGreen, bluePair));
    best1 = _mm512_min_epi32(best1, scoresAt(all, i + 16, redGreen, bluePair));
    best2 = _mm512_min_epi32(best2, scoresAt(all, i + 32, redGreen, bluePair));
    best3 = _mm512_min_epi32(best3, scoresAt(all, i + 48, redGreen, bluePair));
  }
  const __m512i least =
      _mm512_min_epi32(_mm512_min_epi32(best0, best1), _mm512_min_epi32(best2, best3));
  return lowByteOfLeast(
      _mm256_min_epi32(_mm512_castsi512_si256(least), _mm512_extracti64x4_epi64(least, 1)));
}

}  // namespace rav::palette

RAV_AVX512_TARGET_END

#endif
