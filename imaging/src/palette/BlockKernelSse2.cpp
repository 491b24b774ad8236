/*
 * Scores the candidates against eight corners per step, as two vectors of four red cells that
 * share their green and blue. For each green and blue cell the loop over the candidates lowers
 * both vectors of minima, and their low bytes, the winning indices, are then packed into eight
 * adjacent table bytes.
 */
#include "../cpu/TargetCode.h"
#include "BlockKernels.h"

#if RAV_HAS_SSE2

#include <emmintrin.h>

#include <climits>

#include "ColorTableKey.h"
#include "Sse2Lanes.h"

RAV_SSE2_FUNCTIONS_BEGIN

namespace rav::palette {

namespace {

// Pairs (16 red, 16 green) for four consecutive red cells from `redCell`.
inline __m128i redGreenPairs(int redCell, int32_t green) {
  const __m128i red = _mm_setr_epi32(redCorner(redCell), redCorner(redCell + 1),
                                     redCorner(redCell + 2), redCorner(redCell + 3));
  // A corner is at most 255, so 16 x red is at most 4080 and stays clear of the upper half that
  // holds green.
  return _mm_or_si128(_mm_slli_epi32(red, 4), _mm_set1_epi32((16 * green) << 16));
}

}  // namespace

void nearestInBlockSse2(const CellBlock& block, const CandidateSet& candidates,
                        unsigned char* table) {
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  for (int b = block.blueCell; b < block.blueCell + block.blueCount; ++b) {
    const __m128i bluePair = _mm_set1_epi32(16 * blueCorner(b));
    for (int g = block.greenCell; g < block.greenCell + block.greenCount; ++g) {
      const __m128i low = redGreenPairs(block.redCell, greenCorner(g));
      const __m128i high = redGreenPairs(block.redCell + 4, greenCorner(g));
      __m128i bestLow = _mm_set1_epi32(INT32_MAX);
      __m128i bestHigh = bestLow;
      for (int i = 0; i < candidates.count; ++i) {
        const __m128i redGreen = _mm_set1_epi32(candidates.redGreenFactors[i]);
        // Bias and blue term do not depend on red, so both halves reuse one sum.
        const __m128i common =
            _mm_add_epi32(_mm_set1_epi32(candidates.bias[i]),
                          _mm_madd_epi16(bluePair, _mm_set1_epi32(candidates.blueFactors[i])));
        bestLow = minimum(bestLow, _mm_add_epi32(common, _mm_madd_epi16(low, redGreen)));
        bestHigh = minimum(bestHigh, _mm_add_epi32(common, _mm_madd_epi16(high, redGreen)));
      }
      // The packs saturate, so the low byte is isolated first: a minimum of -49939191 would
      // otherwise end as 0, while masked it gives 9 and passes through both packs unchanged.
      const __m128i indices =
          _mm_packs_epi32(_mm_and_si128(bestLow, lowByte), _mm_and_si128(bestHigh, lowByte));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(table + cellKey(block.redCell, g, b)),
                       _mm_packus_epi16(indices, indices));
    }
  }
}

}  // namespace rav::palette

RAV_SSE2_FUNCTIONS_END

#endif
