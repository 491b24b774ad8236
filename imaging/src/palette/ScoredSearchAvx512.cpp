/*
 * Runs the smallest-score search on sixteen entries per vector, by instantiating the shared loop
 * on AVX-512 operations and leaving the last reduction to the eight-lane AVX2 helper.
 */
#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"
#include "ScoredSearch.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include <climits>

#include "ScoreLanes.h"

// The 16-bit multiply-add needs avx512bw, the other 512-bit operations avx512f; avx2 covers the
// 256-bit minimum and the helper from ScoreLanes.h.
RAV_AVX512_TARGET_BEGIN("avx2,avx512f,avx512bw")

namespace rav::palette {

namespace {

struct Avx512ScoreLanes {
  using Vector = __m512i;
  static constexpr int kEntries = 16;

  static Vector broadcast(int32_t value) { return _mm512_set1_epi32(value); }

  // Needs 64-byte alignment: alignas(64) and fields of 256 bytes give it to every sixteenth entry.
  static Vector load(const int32_t* lanes) { return _mm512_load_si512(lanes); }
  static Vector add(Vector a, Vector b) { return _mm512_add_epi32(a, b); }
  // Sums of the products of 16-bit lane pairs.
  static Vector multiplyAdd(Vector a, Vector b) { return _mm512_madd_epi16(a, b); }
  static Vector minimum(Vector a, Vector b) { return _mm512_min_epi32(a, b); }

  // The halves' least first, then the least of eight.
  static unsigned char lowByteOfLeast(Vector scores) {
    return palette::lowByteOfLeast(
        _mm256_min_epi32(_mm512_castsi512_si256(scores), _mm512_extracti64x4_epi64(scores, 1)));
  }
};

#include "ScoredSearchLoop.inl"

}  // namespace

unsigned char nearestByScoreAvx512(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                   int32_t blue) {
  return nearestByScoreOver<Avx512ScoreLanes>(blocks, count, red, green, blue);
}

}  // namespace rav::palette

RAV_AVX512_TARGET_END

#endif
