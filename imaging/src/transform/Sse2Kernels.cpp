// Kernels on 128-bit SSE2 vectors, the baseline of every x86 target this library
// is built for. The quarter turns of 24-bit pixels keep the one-at-a-time tile:
// without a byte shuffle, regrouping 3-byte pixels costs more than it saves.

#include "InstructionSets.h"

#if RAV_HAS_SSE2

#include <emmintrin.h>

#include <array>

#include "ScalarBlocks.h"
#include "StreamingLines.h"

RAV_SSE2_FUNCTIONS_BEGIN

namespace rav::transform {
namespace {

// Swaps the bit groups selected by `mask` with those kShift bits above them, in
// every byte.
template <int kShift>
inline __m128i swapBitGroups(__m128i value, __m128i mask) {
  return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(value, kShift), mask),
                      _mm_slli_epi16(_mm_and_si128(value, mask), kShift));
}

// The vector policy of VectorRows.inl.
struct Sse2Vector {
  using Type = __m128i;
  static constexpr size_t kBytes = 16;
  static Type load(const uint8_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  }
  static void store(uint8_t* to, Type value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
  }
  static void stream(uint8_t* to, Type value) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), value);
  }
  static Type reverseBytes(Type value) {
    value = _mm_shuffle_epi32(value, _MM_SHUFFLE(0, 1, 2, 3));
    value = _mm_shufflelo_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
    value = _mm_shufflehi_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(value, 8), _mm_srli_epi16(value, 8));
  }
  static Type reverseBitsInBytes(Type value) {
    value = swapBitGroups<4>(value, _mm_set1_epi8(0x0F));
    value = swapBitGroups<2>(value, _mm_set1_epi8(0x33));
    return swapBitGroups<1>(value, _mm_set1_epi8(0x55));
  }
  static Type interleaveLow(Type a, Type b) { return _mm_unpacklo_epi8(a, b); }
  static Type interleaveHigh(Type a, Type b) { return _mm_unpackhi_epi8(a, b); }
  // Bytes shift only within 16-bit lanes; the masks drop what crosses a byte.
  class BitShift {
   public:
    explicit BitShift(unsigned shift)
        : right_(_mm_cvtsi32_si128(static_cast<int>(shift))),
          left_(_mm_cvtsi32_si128(static_cast<int>(8 - shift))),
          keepRight_(_mm_set1_epi8(static_cast<char>(0xFFu >> shift))),
          keepLeft_(_mm_set1_epi8(static_cast<char>((0xFFu << (8 - shift)) & 0xFFu))) {}
    Type apply(Type at, Type before) const {
      return _mm_or_si128(_mm_and_si128(_mm_srl_epi16(at, right_), keepRight_),
                          _mm_and_si128(_mm_sll_epi16(before, left_), keepLeft_));
    }

   private:
    Type right_, left_, keepRight_, keepLeft_;
  };
};

#include "VectorRows.inl"

struct ByteTile {
  static constexpr size_t kRows = 16;
  static constexpr size_t kColumns = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m128i rows[16];
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t l = 0; l < 16; ++l) rows[l] = Sse2Vector::load(source + l * sourceStep);
    transposeByteSquares<Sse2Vector>(rows);
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k)
      Sse2Vector::store(destination + k * destinationStep, rows[k]);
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
      first[15 - l] = Sse2Vector::load(source + l * sourceStep);
      second[15 - l] = Sse2Vector::load(source + (l + 16) * sourceStep);
    }
    transposeByteSquares<Sse2Vector>(first);
    transposeByteSquares<Sse2Vector>(second);
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k) {
      __m128i a = first[k];
      __m128i b = second[k];
      uint8_t* to = destination + 8 * k * destinationStep;
      RAV_TRANSFORM_UNROLL
      for (ptrdiff_t t = 0; t < 8; ++t) {
        const uint32_t bits = (static_cast<uint32_t>(_mm_movemask_epi8(a)) << 16) |
                              static_cast<uint32_t>(_mm_movemask_epi8(b));
        uint8_t* column = to + t * destinationStep;
        for (int i = 0; i < 4; ++i) column[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
        a = _mm_add_epi8(a, a);
        b = _mm_add_epi8(b, b);
      }
    }
  }
};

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
    const __m128i reversed[3] = {Sse2Vector::reverseBytes(Sse2Vector::load(from + 32)),
                                 Sse2Vector::reverseBytes(Sse2Vector::load(from + 16)),
                                 Sse2Vector::reverseBytes(Sse2Vector::load(from))};
    RAV_TRANSFORM_UNROLL
    for (int vector = 0; vector < 3; ++vector) {
      __m128i ahead = _mm_srli_si128(reversed[vector], 2);
      if (vector < 2) ahead = _mm_or_si128(ahead, _mm_slli_si128(reversed[vector + 1], 14));
      __m128i behind = _mm_slli_si128(reversed[vector], 2);
      if (vector > 0) behind = _mm_or_si128(behind, _mm_srli_si128(reversed[vector - 1], 14));
      put<Sse2Vector, kStream>(
          destination + 3 * (chunk - 16) + 16 * vector,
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

constexpr KernelTable kSse2 = {
    bitKernels<BitTile, VectorRowReverse<Sse2Vector>, StreamingLines>(),
    byteKernels<1, ByteTile, VectorRowReverse<Sse2Vector>, StreamingLines>(),
    byteKernels<3, PixelTile<3>, TripleRowReverse, StreamingLines>()};

}  // namespace

const KernelTable& sse2Kernels() {
  return kSse2;
}

}  // namespace rav::transform

RAV_SSE2_FUNCTIONS_END

#endif
