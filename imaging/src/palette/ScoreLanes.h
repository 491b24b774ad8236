#pragma once

#include <immintrin.h>

namespace rav::palette {

// The low byte of the least of eight scores: the index it carries.
__attribute__((target("avx2"))) inline unsigned char lowByteOfLeast(__m256i scores) {
  __m128i least =
      _mm_min_epi32(_mm256_castsi256_si128(scores), _mm256_extracti128_si256(scores, 1));
  least = _mm_min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
  least = _mm_min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<unsigned char>(_mm_cvtsi128_si32(least));
}

}  // namespace rav::palette
