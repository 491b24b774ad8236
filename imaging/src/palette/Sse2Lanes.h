#pragma once

#include <emmintrin.h>

#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"

namespace rav::palette {

// The lane-wise minimum of signed 32-bit lanes, which SSE2 has no instruction
// for.
RAV_SSE2_FUNCTION RAV_ALWAYS_INLINE __m128i minimum(__m128i a, __m128i b) {
  const __m128i aGreater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(aGreater, b), _mm_andnot_si128(aGreater, a));
}

}  // namespace rav::palette
