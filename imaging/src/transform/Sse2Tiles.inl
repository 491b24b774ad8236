// The SSE2 tiles of the quarter turns (ByteQuarterTurns.h, BitQuarterTurns.h)
// of 8- and 1-bit pixels: 16 x 16 byte transposes (transposeByteSquares,
// VectorBlocks.inl), for 1-bit pixels with the bit planes of BitPlaneTile and
// for 8-bit pixels in 32-bit code 16 x 8 ones (ByteColumnTile). Included inside
// the anonymous namespace of Sse2Kernels.cpp, after Sse2Vector.inl.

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
