/*
 * Runs the smallest-score search on eight entries per vector, by instantiating the shared loop on
 * a struct of AVX2 operations.
 */
#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"
#include "ScoredSearch.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include <climits>

#include "ScoreLanes.h"

// Comes after the includes so that inline functions of shared headers are not compiled for AVX2
// here, a copy the linker could keep for every CPU.
RAV_TARGET_BEGIN("avx2")

namespace rav::palette {

namespace {

struct Avx2ScoreLanes {
  using Vector = __m256i;
  static constexpr int kEntries = 8;

  static Vector broadcast(int32_t value) { return _mm256_set1_epi32(value); }

  // Faults unless the address is a multiple of 32, which every eighth entry of a ScoredBlock field
  // is.
  static Vector load(const int32_t* lanes) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
  }
  static Vector add(Vector a, Vector b) { return _mm256_add_epi32(a, b); }
  // Sums of the products of 16-bit lane pairs.
  static Vector multiplyAdd(Vector a, Vector b) { return _mm256_madd_epi16(a, b); }
  static Vector minimum(Vector a, Vector b) { return _mm256_min_epi32(a, b); }

  static unsigned char lowByteOfLeast(Vector scores) { return palette::lowByteOfLeast(scores); }
};

#include "ScoredSearchLoop.inl"

}  // namespace

unsigned char nearestByScoreAvx2(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                 int32_t blue) {
  return nearestByScoreOver<Avx2ScoreLanes>(blocks, count, red, green, blue);
}

}  // namespace rav::palette

RAV_TARGET_END

#endif
