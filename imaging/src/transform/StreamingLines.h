#pragma once

// Streaming (non-temporal) stores for the SSE2 and AVX2 kernels: pieces of
// destination rows written past the caches, for images too large to stay there,
// and prefetches of source lines that the hardware would not foresee.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../cpu/TargetCode.h"
#include "Streaming.h"

namespace rav::transform {

struct StreamingLines {
  // Copies `bytes` bytes, streaming the whole 64-byte lines of the target. A
  // line is either streamed or stored whole: a streamed store to a line that
  // ordinary stores have cached would first have to flush it.
  RAV_SSE2_FUNCTION static void stream(uint8_t* to, const uint8_t* from, size_t bytes) {
    size_t head = unitsToBoundary<1, kLineBytes>(to);
    if (head > bytes) head = bytes;
    const size_t end = head + (bytes - head) / kLineBytes * kLineBytes;
    std::memcpy(to, from, head);
    for (size_t done = head; done < end; done += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + done),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)));
    std::memcpy(to + end, from + end, bytes - end);
  }
  // Copies `bytes` bytes, a multiple of 16, by ordinary vector stores. This and
  // copyRows serve the blocking code, which 32-bit builds compile without SSE2:
  // there a memcpy would be a string instruction, and each prefetch a call.
  RAV_SSE2_FUNCTION static void copy(uint8_t* to, const uint8_t* from, size_t bytes) {
    for (size_t done = 0; done < bytes; done += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)));
  }
  // Copies `rows` rows of `bytes` bytes (a multiple of 16), row r from
  // from + r * fromStep to to + r * toStep, and requests every line that the
  // same rows from `ahead` on touch (none if null): one line more where a row
  // starts inside one.
  RAV_SSE2_FUNCTION static void copyRows(uint8_t* to, ptrdiff_t toStep, const uint8_t* from,
                                         ptrdiff_t fromStep, size_t rows, size_t bytes,
                                         const uint8_t* ahead) {
    for (size_t r = 0; r < rows; ++r) {
      const ptrdiff_t row = static_cast<ptrdiff_t>(r);
      copy(to + row * toStep, from + row * fromStep, bytes);
      if (ahead == nullptr) continue;
      const uint8_t* next = ahead + row * fromStep;
      for (size_t line = 0; line < bytes; line += kLineBytes) prefetch(next + line);
      if (reinterpret_cast<uintptr_t>(next) % kLineBytes != 0) prefetch(next + bytes - 1);
    }
  }
  RAV_SSE2_FUNCTION static void prefetch(const uint8_t* address) {
    _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
  }
  RAV_SSE2_FUNCTION static void prefetchToL2(const uint8_t* address) {
    _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T1);
  }
  // Orders the streamed stores before any later store, as ordinary stores are.
  RAV_SSE2_FUNCTION static void fence() { _mm_sfence(); }
};

}  // namespace rav::transform
