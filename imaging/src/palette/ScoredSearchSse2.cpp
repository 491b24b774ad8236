/*
 * Runs the smallest-score search on four entries per vector, by instantiating the shared loop on
 * SSE2 operations, with the lane minimum built from a compare and masks.
 */
#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"
#include "ScoredSearch.h"

#if RAV_HAS_SSE2

#include <emmintrin.h>

#include <climits>

#include "Sse2Lanes.h"

RAV_SSE2_FUNCTIONS_BEGIN

namespace rav::palette {

namespace {

struct Sse2ScoreLanes {
  using Vector = __m128i;
  static constexpr int kEntries = 4;

  static Vector broadcast(int32_t value) { return _mm_set1_epi32(value); }

  static Vector load(const int32_t* lanes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
  }
  static Vector add(Vector a, Vector b) { return _mm_add_epi32(a, b); }
  // Sums of the products of 16-bit lane pairs.
  static Vector multiplyAdd(Vector a, Vector b) { return _mm_madd_epi16(a, b); }
  // The qualifier picks the free function; a bare call would find this member and recurse without
  // end.
  static Vector minimum(Vector a, Vector b) { return palette::minimum(a, b); }

  static unsigned char lowByteOfLeast(Vector scores) {
    // Swaps the 64-bit halves, then the neighbours in each half: lanes 9, 4, 7, 6 become 7, 4, 7,
    // 4 and then 4 in all four, so the lowest lane holds the least.
    scores = minimum(scores, _mm_shuffle_epi32(scores, _MM_SHUFFLE(1, 0, 3, 2)));
    scores = minimum(scores, _mm_shuffle_epi32(scores, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<unsigned char>(_mm_cvtsi128_si32(scores));
  }
};

#include "ScoredSearchLoop.inl"

}  // namespace

unsigned char nearestByScoreSse2(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                 int32_t blue) {
  return nearestByScoreOver<Sse2ScoreLanes>(blocks, count, red, green, blue);
}

}  // namespace rav::palette

RAV_SSE2_FUNCTIONS_END

#endif
