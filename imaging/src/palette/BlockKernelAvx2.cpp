/*
 * Fills the table eight red cells at a time, scoring the candidates against eight corners held in
 * 32-bit lanes. Red is laid out once, blue per blue cell and green per green cell, and the
 * innermost loop keeps a running minimum per lane. Since each score carries its entry's index, the
 * stored bytes come straight from those minima.
 */
#include "../cpu/TargetCode.h"
#include "BlockKernels.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include <climits>

#include "ColorTableKey.h"

RAV_TARGET_BEGIN("avx2")

namespace rav::palette {

void nearestInBlockAvx2(const CellBlock& block,
                                                        const CandidateSet& candidates,
                                                        unsigned char* table) {
  const __m256i reds = _mm256_slli_epi32(
      _mm256_setr_epi32(redCorner(block.redCell), redCorner(block.redCell + 1),
                        redCorner(block.redCell + 2), redCorner(block.redCell + 3),
                        redCorner(block.redCell + 4), redCorner(block.redCell + 5),
                        redCorner(block.redCell + 6), redCorner(block.redCell + 7)),
      4);
  // Byte 0 of each 32-bit lane to the front of its 128-bit half, then both
  // halves' four bytes together.
  const __m256i gatherLowBytes =
      _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                       0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i joinHalves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
  for (int b = block.blueCell; b < block.blueCell + block.blueCount; ++b) {
    const __m256i bluePair = _mm256_set1_epi32(16 * blueCorner(b));
    for (int g = block.greenCell; g < block.greenCell + block.greenCount; ++g) {
      const __m256i redGreen =
          _mm256_or_si256(reds, _mm256_set1_epi32((16 * greenCorner(g)) << 16));
      __m256i best = _mm256_set1_epi32(INT32_MAX);
      for (int i = 0; i < candidates.count; ++i) {
        const __m256i score = _mm256_add_epi32(
            _mm256_add_epi32(
                _mm256_set1_epi32(candidates.bias[i]),
                _mm256_madd_epi16(bluePair, _mm256_set1_epi32(candidates.blueFactors[i]))),
            _mm256_madd_epi16(redGreen, _mm256_set1_epi32(candidates.redGreenFactors[i])));
        // The comparison must be signed: at corner (255, 255, 255) a white entry of index 9 scores
        // 49939209 - 99878400 = -49939191, which beats the 5 of a black entry of index 5 and still
        // has low byte 9.
        best = _mm256_min_epi32(best, score);
      }
      const __m256i indices =
          _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(best, gatherLowBytes), joinHalves);
      // Red occupies the lowest key bits, so the eight results are neighbours in the table and one
      // 8-byte store places them.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(table + cellKey(block.redCell, g, b)),
                       _mm256_castsi256_si128(indices));
    }
  }
}

}  // namespace rav::palette

RAV_TARGET_END

#endif
