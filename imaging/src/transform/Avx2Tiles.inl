// The AVX2 tiles of the quarter turns (ByteQuarterTurns.h, BitQuarterTurns.h)
// of 8-, 1- and 24-bit pixels (1-bit ones by the bit planes of BitPlaneTile).
// Included inside the anonymous namespace of the table files that compile them
// for AVX2 or AVX-512, after Avx2Vector.inl and VectorBlocks.inl
// (transposeByteSquares).

// 32 rows of 16 pixels: rows x and x + 16 share a register, so each transposed
// register holds one column's 32 pixels in order.
struct ByteSquaresTile {
  static constexpr size_t kRows = 32;
  static constexpr size_t kColumns = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m256i rows[16];
    RAV_UNROLL
    for (ptrdiff_t x = 0; x < 16; ++x)
      rows[x] = loadPair(source + x * sourceStep, source + (x + 16) * sourceStep);
    transposeByteSquares<Avx2Vector>(rows);
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k)
      Avx2Vector::store(destination + k * destinationStep, rows[k]);
  }
};

// The 16-register transpose of ByteSquaresTile spills in 8 registers, where 32
// rows of 8 pixels take its place.
using ByteTile =
    std::conditional_t<RAV_VECTOR_REGISTERS >= 16, ByteSquaresTile, ByteColumnTile<Avx2Vector>>;

// 32 lanes of 16 bytes, for regions of fewer lanes than BitTile's: lanes
// 31 - x and 15 - x share register x, so that after the transposes each
// register's byte sign bits (movemask) are one column's 32 pixels, lane 0 in
// bit 31; doubling the bytes brings up the next column.
struct MaskBitTile {
  static constexpr size_t kRows = 32;
  static constexpr size_t kBytes = 16;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    __m256i rows[16];
    RAV_UNROLL
    for (ptrdiff_t x = 0; x < 16; ++x)
      rows[x] = loadPair(source + (31 - x) * sourceStep, source + (15 - x) * sourceStep);
    transposeByteSquares<Avx2Vector>(rows);
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 16; ++k) {
      __m256i column = rows[k];
      uint8_t* to = destination + 8 * k * destinationStep;
      RAV_UNROLL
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

// The 1-bit tile: 256 lanes by bit planes.
using BitTile = BitPlaneTile<Avx2Vector, MaskBitTile>;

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
    RAV_UNROLL
    for (ptrdiff_t l = 0; l < 8; ++l) {
      const uint8_t* row = source + l * sourceStep;
      r[l] = _mm256_shuffle_epi8(loadPair(row, row + 8), widen);
    }
    __m256i t[8], u[8];
    RAV_UNROLL
    for (int i = 0; i < 4; ++i) {
      t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
      t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
    }
    RAV_UNROLL
    for (int i = 0; i < 2; ++i) {
      u[4 * i] = _mm256_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
      u[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
      u[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
      u[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
    }
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 8; ++k) {
      // Column k: pixels k of rows 0..3 in u[k % 4] and of rows 4..7 in u[k % 4 + 4],
      // in their lower halves for k < 4, upper halves otherwise.
      const __m256i column = k < 4 ? _mm256_permute2x128_si256(u[k], u[k + 4], 0x20)
                                   : _mm256_permute2x128_si256(u[k - 4], u[k], 0x31);
      const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(column, narrow), join);
      uint8_t* to = destination + k * destinationStep;
      Sse2Vector::store(to, _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm256_extracti128_si256(packed, 1));
    }
  }
};
