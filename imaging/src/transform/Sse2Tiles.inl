// The SSE2 tiles of the quarter turns (ByteQuarterTurns.h, BitQuarterTurns.h)
// of 8- and 1-bit pixels: 16 x 16 byte transposes (transposeByteSquares,
// VectorBlocks.inl), for 1-bit pixels with the bit planes of BitPlaneTile and
// for 8-bit pixels in 32-bit code 16 x 8 ones (ByteColumnTile); and the tile of
// 24-bit pixels, over SSE2's regrouping of them here or SSE4.1's
// (Sse41Tiles.inl). Included inside the anonymous namespace of Sse2Kernels.cpp
// and Sse41Kernels.cpp, after Sse2Vector.inl.

struct ByteSquareTile {
  static constexpr size_t kRows = 16;
  static constexpr size_t kColumns = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m128i rows[16];
    RAV_UNROLL
    for (ptrdiff_t l = 0; l < 16; ++l) rows[l] = Sse2Vector::load(source + l * sourceStep);
    transposeByteSquares<Sse2Vector>(rows);
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k)
      Sse2Vector::store(destination + k * destinationStep, rows[k]);
  }
};

// The 16 x 16 transpose needs 16 registers; with 8 it would spill.
using ByteTile =
    std::conditional_t<RAV_VECTOR_REGISTERS >= 16, ByteSquareTile, ByteColumnTile<Sse2Vector>>;

// 32 lanes of 16 bytes, for regions of fewer lanes than BitTile's: two 16 x 16
// byte transposes gather each source byte column of 16 lanes into one vector,
// whose byte sign bits (movemask) are one column's 16 pixels; doubling the
// bytes brings up the next column.
struct MaskBitTile {
  static constexpr size_t kRows = 32;
  static constexpr size_t kBytes = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    // Lane l sits in register 15 - l % 16 so that movemask puts it at bit 15 - l % 16.
    __m128i first[16], second[16];
    RAV_UNROLL
    for (ptrdiff_t l = 0; l < 16; ++l) {
      first[15 - l] = Sse2Vector::load(source + l * sourceStep);
      second[15 - l] = Sse2Vector::load(source + (l + 16) * sourceStep);
    }
    transposeByteSquares<Sse2Vector>(first);
    transposeByteSquares<Sse2Vector>(second);
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k) {
      __m128i a = first[k];
      __m128i b = second[k];
      uint8_t* to = destination + 8 * k * destinationStep;
      RAV_UNROLL
      for (ptrdiff_t t = 0; t < 8; ++t) {
        const uint32_t bits = (static_cast<uint32_t>(_mm_movemask_epi8(a)) << 16) |
                              static_cast<uint32_t>(_mm_movemask_epi8(b));
        // The first lanes' byte first: x86 stores the low byte first.
        const uint32_t bytes =
            bits >> 24 | (bits >> 8 & 0xFF00u) | (bits << 8 & 0xFF0000u) | bits << 24;
        std::memcpy(to + t * destinationStep, &bytes, 4);
        a = _mm_add_epi8(a, a);
        b = _mm_add_epi8(b, b);
      }
    }
  }
};

// The 1-bit tile: 128 lanes by bit planes.
using BitTile = BitPlaneTile<Sse2Vector, MaskBitTile>;

// The regrouping of 24-bit pixels of TripleTile by SSE2's loads, unpacks,
// shifts and masks.
struct TripleShifts {
  // Each pixel read with its next byte, but the last of a tile row with the
  // byte before it, each lane's top byte left over.
  template <int kFirst>
  static void gather(const uint8_t* source, ptrdiff_t step, __m128i (&columns)[4]) {
    RAV_UNROLL
    for (int k = 0; k < 4; ++k) {
      __m128i rows[4];
      RAV_UNROLL
      for (ptrdiff_t l = 0; l < 4; ++l) {
        const uint8_t* pixel = source + l * step + 3 * (kFirst + k);
        rows[l] = kFirst + k < 7 ? loadLane(pixel) : _mm_srli_epi32(loadLane(pixel - 1), 8);
      }
      columns[k] = _mm_unpacklo_epi64(_mm_unpacklo_epi32(rows[0], rows[1]),
                                      _mm_unpacklo_epi32(rows[2], rows[3]));
    }
  }
  // Each 64-bit half's two pixels joined into its low 6 bytes, then the halves.
  static __m128i narrow(__m128i lanes) {
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(lanes, _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF)),
                     _mm_and_si128(_mm_srli_epi64(lanes, 8),
                                   _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000), 0xFFFF,
                                                 static_cast<int>(0xFF000000))));
    return _mm_or_si128(_mm_move_epi64(pairs), _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
  }

 private:
  static __m128i loadLane(const uint8_t* from) {
    int32_t lane;
    std::memcpy(&lane, from, 4);
    return _mm_cvtsi32_si128(lane);
  }
};

// 8 rows of 8 three-byte pixels, in quarters of 4 x 4, over a set's regrouping
// of the pixels:
//   Regroup: template <int kFirst>
//            static void gather(const uint8_t* source, ptrdiff_t step, __m128i (&columns)[4]);
//            Pixels kFirst .. kFirst + 3 (kFirst 0 or 4) of four rows, `step`
//            apart, as four columns of 32-bit lanes, the top byte of each lane
//            any value; it reads only the tile rows' 24 bytes.
//            static __m128i narrow(__m128i lanes);
//            The low three bytes of the four lanes as 12 bytes, the rest zero.
// Each tile column's two quarters are narrowed and stored as 24 bytes.
template <class Regroup>
struct TripleTile {
  static constexpr size_t kRows = 8;
  static constexpr size_t kColumns = 8;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    half<0>(source, sourceStep, destination, destinationStep);
    half<4>(source, sourceStep, destination + 4 * destinationStep, destinationStep);
  }

 private:
  template <int kFirst>
  static void half(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                   ptrdiff_t destinationStep) {
    __m128i upper[4], lower[4];
    Regroup::template gather<kFirst>(source, sourceStep, upper);
    Regroup::template gather<kFirst>(source + 4 * sourceStep, sourceStep, lower);
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 4; ++k) {
      // Rows 0..3 of the column, then rows 4..7.
      const __m128i first = Regroup::narrow(upper[k]);
      const __m128i second = Regroup::narrow(lower[k]);
      uint8_t* to = destination + k * destinationStep;
      Sse2Vector::store(to, _mm_or_si128(first, _mm_slli_si128(second, 12)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm_srli_si128(second, 4));
    }
  }
};
