#include "ScoredSearch.h"

#ifdef RAV_PALETTE_HAVE_SCORED_SEARCH

#include <immintrin.h>

#include "ScoreLanes.h"

#if !defined(__clang__)
// GCC 12's AVX-512 intrinsics start some results from a deliberately
// self-initialised "undefined" vector, which its own warnings then report.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace rav::palette {

__attribute__((target("avx2,avx512f,avx512bw"))) unsigned char nearestByScoreAvx512(
    const CandidateSet& all, int32_t red, int32_t green, int32_t blue) {
  const __m512i redGreen = _mm512_set1_epi32(pairOf(16 * red, 16 * green));
  const __m512i bluePair = _mm512_set1_epi32(pairOf(16 * blue, 0));
  __m512i best = _mm512_set1_epi32(INT32_MAX);
  for (int i = 0; i < 256; i += 16) {
    const __m512i bias = _mm512_loadu_si512(all.bias + i);
    const __m512i blueFactors = _mm512_loadu_si512(all.blueFactors + i);
    const __m512i redGreenFactors = _mm512_loadu_si512(all.redGreenFactors + i);
    const __m512i score =
        _mm512_add_epi32(_mm512_add_epi32(bias, _mm512_madd_epi16(bluePair, blueFactors)),
                         _mm512_madd_epi16(redGreen, redGreenFactors));
    best = _mm512_min_epi32(best, score);
  }
  return lowByteOfLeast(
      _mm256_min_epi32(_mm512_castsi512_si256(best), _mm512_extracti64x4_epi64(best, 1)));
}

}  // namespace rav::palette

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
