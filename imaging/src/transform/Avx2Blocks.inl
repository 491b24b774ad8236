// The AVX2 building blocks of the transform kernels: the vector policy of
// VectorRows.inl, the quarter-turn tiles of 1-, 8- and 24-bit pixels and the
// reversal of 24-bit rows. Included inside an anonymous namespace by the files
// that compile them for AVX2 or for a set that contains it (AVX-512), after
// <immintrin.h>, <array>, ScalarBlocks.h and StreamingLines.h; includes only
// VectorRows.inl, whose blocks it instantiates.

inline __m128i load128(const uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}
inline void store128(uint8_t* to, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
}
// Two 16-byte rows, `low` in the lower half.
inline __m256i loadPair(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load128(low)), load128(high), 1);
}

// The vector policy of VectorRows.inl.
struct Avx2Vector {
  using Type = __m256i;
  static constexpr size_t kBytes = 32;
  static Type load(const uint8_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  }
  static void store(uint8_t* to, Type value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), value);
  }
  static void stream(uint8_t* to, Type value) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(to), value);
  }
  static Type reverseBytes(Type value) {
    const __m256i backwards =
        _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                         10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(value, backwards), _MM_SHUFFLE(1, 0, 3, 2));
  }
  // Each nibble looks up its reversal, moved to the other half of the byte.
  static Type reverseBitsInBytes(Type value) {
    const __m256i toLow = _mm256_setr_epi8(0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE, 0x1, 0x9, 0x5,
                                           0xD, 0x3, 0xB, 0x7, 0xF, 0x0, 0x8, 0x4, 0xC, 0x2, 0xA,
                                           0x6, 0xE, 0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF);
    // Values below 16, so the 16-bit shift keeps each within its byte.
    const __m256i toHigh = _mm256_slli_epi16(toLow, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    return _mm256_or_si256(
        _mm256_shuffle_epi8(toHigh, _mm256_and_si256(value, nibble)),
        _mm256_shuffle_epi8(toLow, _mm256_and_si256(_mm256_srli_epi16(value, 4), nibble)));
  }
  static Type interleaveLow(Type a, Type b) { return _mm256_unpacklo_epi8(a, b); }
  static Type interleaveHigh(Type a, Type b) { return _mm256_unpackhi_epi8(a, b); }
  // Bytes shift only within 16-bit lanes; the masks drop what crosses a byte.
  class BitShift {
   public:
    explicit BitShift(unsigned shift)
        : right_(_mm_cvtsi32_si128(static_cast<int>(shift))),
          left_(_mm_cvtsi32_si128(static_cast<int>(8 - shift))),
          keepRight_(_mm256_set1_epi8(static_cast<char>(0xFFu >> shift))),
          keepLeft_(_mm256_set1_epi8(static_cast<char>((0xFFu << (8 - shift)) & 0xFFu))) {}
    Type apply(Type at, Type before) const {
      return _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi16(at, right_), keepRight_),
                             _mm256_and_si256(_mm256_sll_epi16(before, left_), keepLeft_));
    }

   private:
    __m128i right_, left_;
    Type keepRight_, keepLeft_;
  };
};

#include "VectorRows.inl"

// 32 rows of 16 pixels: rows x and x + 16 share a register, so each transposed
// register holds one column's 32 pixels in order.
struct ByteTile {
  static constexpr size_t kRows = 32;
  static constexpr size_t kColumns = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m256i rows[16];
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t x = 0; x < 16; ++x)
      rows[x] = loadPair(source + x * sourceStep, source + (x + 16) * sourceStep);
    transposeByteSquares<Avx2Vector>(rows);
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k)
      Avx2Vector::store(destination + k * destinationStep, rows[k]);
  }
};

// 32 lanes of 16 bytes: lanes 31 - x and 15 - x share register x, so that after
// the transposes each register's byte sign bits (movemask) are one column's 32
// pixels, lane 0 in bit 31; doubling the bytes brings up the next column.
struct BitTile {
  static constexpr size_t kRows = 32;
  static constexpr size_t kBytes = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m256i rows[16];
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t x = 0; x < 16; ++x)
      rows[x] = loadPair(source + (31 - x) * sourceStep, source + (15 - x) * sourceStep);
    transposeByteSquares<Avx2Vector>(rows);
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k) {
      __m256i column = rows[k];
      uint8_t* to = destination + 8 * k * destinationStep;
      RAV_TRANSFORM_UNROLL
      for (ptrdiff_t t = 0; t < 8; ++t) {
        // Stored most significant byte first (x86 is little-endian).
        const uint32_t bits =
            __builtin_bswap32(static_cast<uint32_t>(_mm256_movemask_epi8(column)));
        std::memcpy(to + t * destinationStep, &bits, 4);
        column = _mm256_add_epi8(column, column);
      }
    }
  }
};

// 8 rows of 8 three-byte pixels: each row widened to 8 four-byte lanes, an 8 x 8
// transpose of 32-bit lanes, each column narrowed back to 24 bytes. Loads and
// stores cover exactly the tile's bytes.
struct TripleTile {
  static constexpr size_t kRows = 8;
  static constexpr size_t kColumns = 8;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    // Lower half: bytes 0..15 of the row, pixels 0..3 at 0..11; upper half:
    // bytes 8..23, pixels 4..7 at 4..15.
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4,
                                           5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    __m256i r[8];
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t l = 0; l < 8; ++l) {
      const uint8_t* row = source + l * sourceStep;
      r[l] = _mm256_shuffle_epi8(loadPair(row, row + 8), widen);
    }
    __m256i t[8], u[8];
    RAV_TRANSFORM_UNROLL
    for (int i = 0; i < 4; ++i) {
      t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
      t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
    }
    RAV_TRANSFORM_UNROLL
    for (int i = 0; i < 2; ++i) {
      u[4 * i] = _mm256_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
      u[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
      u[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
      u[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
    }
    RAV_TRANSFORM_UNROLL
    for (ptrdiff_t k = 0; k < 8; ++k) {
      // Column k: pixels k of rows 0..3 in u[k % 4] and of rows 4..7 in u[k % 4 + 4],
      // in their lower halves for k < 4, upper halves otherwise.
      const __m256i column = k < 4 ? _mm256_permute2x128_si256(u[k], u[k + 4], 0x20)
                                   : _mm256_permute2x128_si256(u[k - 4], u[k], 0x31);
      const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(column, narrow), join);
      uint8_t* to = destination + k * destinationStep;
      store128(to, _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm256_extracti128_si256(packed, 1));
    }
  }
};

// Shuffle masks that reverse 16 three-byte pixels held in three vectors: mask
// [out][in] picks from input vector `in` the bytes of output vector `out`.
constexpr std::array<std::array<std::array<int8_t, 16>, 3>, 3> makeTripleReversal() {
  std::array<std::array<std::array<int8_t, 16>, 3>, 3> masks{};
  for (int out = 0; out < 3; ++out)
    for (int in = 0; in < 3; ++in)
      for (int i = 0; i < 16; ++i) {
        const int byte = 16 * out + i;
        const int from = 3 * (15 - byte / 3) + byte % 3;
        masks[out][in][i] = static_cast<int8_t>(from / 16 == in ? from % 16 : -1);
      }
  return masks;
}
alignas(16) constexpr auto kTripleReversal = makeTripleReversal();

// 16 three-byte pixels at a time, in three 16-byte vectors.
template <bool kStream>
size_t reverseTripleRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                        UnitRange range) {
  __m128i masks[3][3];
  for (int out = 0; out < 3; ++out)
    for (int in = 0; in < 3; ++in)
      masks[out][in] =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kTripleReversal[out][in].data()));
  const size_t end = range.first + (range.last - range.first) / 16 * 16;
  for (size_t chunk = end; chunk > range.first; chunk -= 16) {
    const uint8_t* from = source + 3 * (pixels - chunk);
    const __m128i in[3] = {load128(from), load128(from + 16), load128(from + 32)};
    RAV_TRANSFORM_UNROLL
    for (int out = 0; out < 3; ++out) {
      const __m128i value = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in[0], masks[out][0]),
                                                      _mm_shuffle_epi8(in[1], masks[out][1])),
                                         _mm_shuffle_epi8(in[2], masks[out][2]));
      uint8_t* to = destination + 3 * (chunk - 16) + 16 * out;
      if (kStream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), value);
      else
        store128(to, value);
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
