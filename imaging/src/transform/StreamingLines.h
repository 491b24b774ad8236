#pragma once

// Streaming (non-temporal) stores for the SSE2 and AVX2 kernels: pieces of
// destination rows written past the caches, for images too large to stay there,
// and prefetches of source lines that the hardware would not foresee.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rav::transform {

struct StreamingLines {
  // Copies `bytes` bytes; streams them when `to` and `bytes` allow whole vectors.
  static void stream(uint8_t* to, const uint8_t* from, size_t bytes) {
    if (reinterpret_cast<uintptr_t>(to) % 16 != 0 || bytes % 16 != 0) {
      std::memcpy(to, from, bytes);
      return;
    }
    for (size_t i = 0; i < bytes; i += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
  static void prefetch(const uint8_t* address) {
    _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
  }
  // Orders the streamed stores before any later store, as ordinary stores are.
  static void fence() { _mm_sfence(); }
};

}  // namespace rav::transform
