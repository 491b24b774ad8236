/*
 * Searches the palette in 64 steps of four entries, each vector lane keeping its own best distance
 * and the index that gave it. A final scalar pass over the four lanes picks the overall winner.
 * The colour must lie within the no-wrap range, where its components fit 16 bits and the squared
 * distances stay positive as signed 32-bit numbers.
 */
#include "../cpu/TargetCode.h"
#include "ExactSearch.h"

#if RAV_HAS_SSE2

#include <emmintrin.h>

#include <climits>

RAV_SSE2_FUNCTIONS_BEGIN

namespace rav::palette {

namespace {

// Squared distances of four entries, as 16-bit (blue, green, red, 0) lanes
// against `target`: 32-bit (blue^2 + green^2, red^2) pairs summed.
inline __m128i distancesOfFour(__m128i entries, __m128i target) {
  const __m128i zero = _mm_setzero_si128();
  // Bytes are widened with zeros to 16 bits, so the differences keep their sign; the fourth lane
  // is 0 - 0 and adds nothing.
  const __m128i low = _mm_sub_epi16(target, _mm_unpacklo_epi8(entries, zero));
  const __m128i high = _mm_sub_epi16(target, _mm_unpackhi_epi8(entries, zero));
  const __m128 pairsLow = _mm_castsi128_ps(_mm_madd_epi16(low, low));
  const __m128 pairsHigh = _mm_castsi128_ps(_mm_madd_epi16(high, high));
  // The even elements are the blue and green sums and the odd ones the red squares, both in entry
  // order, so lane j of the result belongs to entry j.
  const __m128i even =
      _mm_castps_si128(_mm_shuffle_ps(pairsLow, pairsHigh, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128i odd =
      _mm_castps_si128(_mm_shuffle_ps(pairsLow, pairsHigh, _MM_SHUFFLE(3, 1, 3, 1)));
  return _mm_add_epi32(even, odd);
}

inline __m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

}  // namespace

unsigned char nearestEntrySse2(const RGBQUAD* palette, int32_t red, int32_t green, int32_t blue) {
  // Clears the reserved byte, which would otherwise count as a fourth channel in the distance.
  const __m128i colorBytes = _mm_set1_epi32(0x00FFFFFF);
  const __m128i target = _mm_setr_epi16(static_cast<int16_t>(blue), static_cast<int16_t>(green),
                                        static_cast<int16_t>(red), 0, static_cast<int16_t>(blue),
                                        static_cast<int16_t>(green), static_cast<int16_t>(red), 0);
  // Lane j sees entries j, j + 4, j + 8, ... in order and keeps the first of
  // its nearest ones.
  __m128i best = _mm_set1_epi32(INT32_MAX);
  __m128i bestIndex = _mm_setzero_si128();
  __m128i index = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i four = _mm_set1_epi32(4);
  for (int i = 0; i < 256; i += 4) {
    const __m128i entries =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(palette + i)), colorBytes);
    const __m128i distances = distancesOfFour(entries, target);
    // Strictly less, so that a later entry at an equal distance does not displace an earlier one
    // in its lane.
    const __m128i nearer = _mm_cmplt_epi32(distances, best);
    best = select(nearer, distances, best);
    bestIndex = select(nearer, index, bestIndex);
    index = _mm_add_epi32(index, four);
  }
  alignas(16) int32_t lanes[4];
  alignas(16) int32_t lanesIndex[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), best);
  _mm_store_si128(reinterpret_cast<__m128i*>(lanesIndex), bestIndex);
  int winner = 0;
  for (int j = 1; j < 4; ++j) {
    // Lane order is not index order, so ties need the index comparison: if lane 0 holds index 8
    // and lane 3 index 3 at the same smallest distance, lane 3 must win.
    if (lanes[j] < lanes[winner] ||
        (lanes[j] == lanes[winner] && lanesIndex[j] < lanesIndex[winner])) {
      winner = j;
    }
  }
  return static_cast<unsigned char>(lanesIndex[winner]);
}

}  // namespace rav::palette

RAV_SSE2_FUNCTIONS_END

#endif
