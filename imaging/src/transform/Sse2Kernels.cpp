// Kernels on 128-bit SSE2 vectors, the baseline of every x86 target this library
// is built for. The quarter turns of 24-bit pixels keep the one-at-a-time tile:
// without a byte shuffle, regrouping 3-byte pixels costs more than it saves.

#include "InstructionSets.h"

#if RAV_TRANSFORM_HAS_SSE2

#include <emmintrin.h>

#include <array>

#include "ScalarBlocks.h"
#include "StreamingLines.h"

namespace rav::transform {
namespace {

inline __m128i load(const uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}
inline void store(uint8_t* to, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
}

// Transposes a 16 x 16 byte matrix held as rows[0..15]. Each round interleaves
// row i with row i + 8, which rotates the 8-bit index (row, column) of every byte
// left by one bit; after four rounds row and column have changed places.
inline void transpose16x16(__m128i* rows) {
  RAV_TRANSFORM_UNROLL
  for (int round = 0; round < 4; ++round) {
    __m128i next[16];
    RAV_TRANSFORM_UNROLL
    for (int i = 0; i < 8; ++i) {
      next[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 8]);
      next[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 8]);
    }
    RAV_TRANSFORM_UNROLL
    for (int i = 0; i < 16; ++i) rows[i] = next[i];
  }
}

inline __m128i reverseBytes(__m128i value) {
  value = _mm_shuffle_epi32(value, _MM_SHUFFLE(0, 1, 2, 3));
  value = _mm_shufflelo_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
  value = _mm_shufflehi_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(value, 8), _mm_srli_epi16(value, 8));
}

// Swaps the bit groups selected by `mask` with those `shift` bits above them, in
// every byte.
template <int kShift>
inline __m128i swapBitGroups(__m128i value, __m128i mask) {
  return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(value, kShift), mask),
                      _mm_slli_epi16(_mm_and_si128(value, mask), kShift));
}

inline __m128i reverseBitsInBytes(__m128i value) {
  value = swapBitGroups<4>(value, _mm_set1_epi8(0x0F));
  value = swapBitGroups<2>(value, _mm_set1_epi8(0x33));
  return swapBitGroups<1>(value, _mm_set1_epi8(0x55));
}

inline void storeBigEndian32(uint8_t* to, uint32_t value) {
  to[0] = static_cast<uint8_t>(value >> 24);
  to[1] = static_cast<uint8_t>(value >> 16);
  to[2] = static_cast<uint8_t>(value >> 8);
  to[3] = static_cast<uint8_t>(value);
}

struct ByteTile {
  static constexpr size_t kRows = 16;
  static constexpr size_t kColumns = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m128i rows[16];
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t l = 0; l < 16; ++l) rows[l] = load(source + l * sourceStep);
    transpose16x16(rows);
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k) store(destination + k * destinationStep, rows[k]);
  }
};

// Stores a vector, streamed past the caches when kStream (`to` then 16-aligned).
template <bool kStream>
inline void put(uint8_t* to, __m128i value) {
  if (kStream)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), value);
  else
    store(to, value);
}

// The vectors of a reversed row (see ByteKernels.h and BitKernels.h), taken from
// the end of the destination run so that the source is read forwards, as the
// hardware prefetches best.
template <bool kStream>
size_t reversePixelRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                       UnitRange range) {
  const size_t end = range.first + (range.last - range.first) / 16 * 16;
  for (size_t chunk = end; chunk > range.first; chunk -= 16)
    put<kStream>(destination + chunk - 16, reverseBytes(load(source + pixels - chunk)));
  return end;
}

template <bool kStream>
size_t reverseBitRun(const uint8_t* source, uint8_t* destination, size_t bytes, unsigned shift,
                     UnitRange range) {
  if (shift == 0) {
    const size_t end = range.first + (range.last - range.first) / 16 * 16;
    for (size_t chunk = end; chunk > range.first; chunk -= 16)
      put<kStream>(destination + chunk - 16,
                   reverseBytes(reverseBitsInBytes(load(source + bytes - chunk))));
    return end;
  }
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(8 - shift));
  const __m128i keepRight = _mm_set1_epi8(static_cast<char>(0xFFu >> shift));
  const __m128i keepLeft = _mm_set1_epi8(static_cast<char>((0xFFu << (8 - shift)) & 0xFFu));
  // Each vector also reads the byte before it; the range ends before the last
  // destination byte, whose source byte has none.
  const size_t end = range.first + (range.last - range.first) / 16 * 16;
  for (size_t chunk = end; chunk > range.first; chunk -= 16) {
    const uint8_t* from = source + bytes - chunk;
    const __m128i shifted =
        _mm_or_si128(_mm_and_si128(_mm_srl_epi16(load(from), right), keepRight),
                     _mm_and_si128(_mm_sll_epi16(load(from - 1), left), keepLeft));
    put<kStream>(destination + chunk - 16, reverseBytes(reverseBitsInBytes(shifted)));
  }
  return end;
}

// Masks of the bytes at positions 3q + channel within the 48 bytes of 16
// three-byte pixels, one 16-byte mask per vector.
constexpr std::array<std::array<uint8_t, 16>, 3> channelMasks(int channel) {
  std::array<std::array<uint8_t, 16>, 3> masks{};
  for (int vector = 0; vector < 3; ++vector)
    for (int i = 0; i < 16; ++i) masks[vector][i] = (16 * vector + i) % 3 == channel ? 0xFF : 0;
  return masks;
}
alignas(16) constexpr std::array<std::array<std::array<uint8_t, 16>, 3>, 3> kChannelMasks = {
    channelMasks(0), channelMasks(1), channelMasks(2)};

// 16 three-byte pixels at a time: reversing all 48 bytes reverses the pixels but
// also the bytes within each pixel, which swapping the first and last byte of
// every pixel (two bytes ahead, two bytes behind) puts back.
template <bool kStream>
size_t reverseTripleRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                        UnitRange range) {
  __m128i masks[3][3];
  for (int channel = 0; channel < 3; ++channel)
    for (int vector = 0; vector < 3; ++vector)
      masks[channel][vector] =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kChannelMasks[channel][vector].data()));
  const size_t end = range.first + (range.last - range.first) / 16 * 16;
  for (size_t chunk = end; chunk > range.first; chunk -= 16) {
    const uint8_t* from = source + 3 * (pixels - chunk);
    const __m128i reversed[3] = {reverseBytes(load(from + 32)), reverseBytes(load(from + 16)),
                                 reverseBytes(load(from))};
    RAV_TRANSFORM_UNROLL
    for (int vector = 0; vector < 3; ++vector) {
      __m128i ahead = _mm_srli_si128(reversed[vector], 2);
      if (vector < 2) ahead = _mm_or_si128(ahead, _mm_slli_si128(reversed[vector + 1], 14));
      __m128i behind = _mm_slli_si128(reversed[vector], 2);
      if (vector > 0) behind = _mm_or_si128(behind, _mm_srli_si128(reversed[vector - 1], 14));
      put<kStream>(destination + 3 * (chunk - 16) + 16 * vector,
                   _mm_or_si128(_mm_or_si128(_mm_and_si128(ahead, masks[0][vector]),
                                             _mm_and_si128(reversed[vector], masks[1][vector])),
                                _mm_and_si128(behind, masks[2][vector])));
    }
  }
  return end;
}

struct TripleRowReverse {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return streaming ? reverseTripleRun<true>(source, destination, pixels, range)
                     : reverseTripleRun<false>(source, destination, pixels, range);
  }
};

struct RowReverse {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return streaming ? reversePixelRun<true>(source, destination, pixels, range)
                     : reversePixelRun<false>(source, destination, pixels, range);
  }
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t bytes, unsigned shift,
                        UnitRange range, bool streaming) {
    return streaming ? reverseBitRun<true>(source, destination, bytes, shift, range)
                     : reverseBitRun<false>(source, destination, bytes, shift, range);
  }
};

// 32 lanes of 16 bytes: two 16 x 16 byte transposes gather each source byte
// column of 16 lanes into one vector, whose byte sign bits (movemask) are one
// column's 16 pixels; doubling the bytes brings up the next column.
struct BitTile {
  static constexpr size_t kRows = 32;
  static constexpr size_t kBytes = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    // Lane l sits in register 15 - l % 16 so that movemask puts it at bit 15 - l % 16.
    __m128i first[16], second[16];
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t l = 0; l < 16; ++l) {
      first[15 - l] = load(source + l * sourceStep);
      second[15 - l] = load(source + (l + 16) * sourceStep);
    }
    transpose16x16(first);
    transpose16x16(second);
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k) {
      __m128i a = first[k];
      __m128i b = second[k];
      uint8_t* to = destination + 8 * k * destinationStep;
      RAV_TRANSFORM_UNROLL
      for (ptrdiff_t t = 0; t < 8; ++t) {
        const uint32_t bits = (static_cast<uint32_t>(_mm_movemask_epi8(a)) << 16) |
                              static_cast<uint32_t>(_mm_movemask_epi8(b));
        storeBigEndian32(to + t * destinationStep, bits);
        a = _mm_add_epi8(a, a);
        b = _mm_add_epi8(b, b);
      }
    }
  }
};

constexpr KernelTable kSse2 = {bitKernels<BitTile, RowReverse, StreamingLines>(),
                               byteKernels<1, ByteTile, RowReverse, StreamingLines>(),
                               byteKernels<3, PixelTile<3>, TripleRowReverse, StreamingLines>()};

}  // namespace

const KernelTable& sse2Kernels() {
  return kSse2;
}

}  // namespace rav::transform

#endif
