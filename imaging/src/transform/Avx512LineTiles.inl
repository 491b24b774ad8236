// The AVX-512 tiles of LineTileTurns.h: 64 x 64 pixels of 8 or 24 bits, each
// destination row of a whole tile one or three 64-byte vectors. Included inside
// the anonymous namespace of Avx512Kernels.cpp, after Avx512Vectors.inl.

// The edges of a tile: `rows` rows of `columns` pixels read, and each of the
// tile's `columns` destination rows written as `rows` pixels; streamed only
// where the rows are the tile's full height, whose destination rows then begin
// on line boundaries.
template <size_t PixelBytes>
struct TileEdges {
  size_t rows, columns;
  bool streaming;
  bool whole() const { return rows == 64 && columns == 64; }
  // Part `part` (64 bytes) of a destination row written whole or masked.
  void put(uint8_t* to, size_t part, __m512i value) const {
    const size_t bytes = rows * PixelBytes;
    if (rows == 64 && streaming)
      _mm512_stream_si512(reinterpret_cast<__m512i*>(to), value);
    else if (bytes >= 64 * (part + 1))
      _mm512_storeu_si512(to, value);
    else if (bytes > 64 * part)
      _mm512_mask_storeu_epi8(to, firstBytes(bytes - 64 * part), value);
  }
};

// One round of transposeLanes64: bit kBit of the lane index exchanged with the
// same bit of the vector index.
template <int kBit>
inline void exchangeLaneBitOfEight(__m512i (&v)[8]) {
  constexpr int kPartner = 1 << kBit;
  RAV_UNROLL
  for (int g = 0; g < 8; ++g) {
    if (g & kPartner) continue;
    const VectorPair pair = exchangeLaneBit<kBit>(v[g], v[g + kPartner]);
    v[g] = pair.low;
    v[g + kPartner] = pair.high;
  }
}

// Transposes eight vectors of eight 64-bit lanes: lane q of vector g moves to
// lane g of vector q.
inline void transposeLanes64(__m512i (&v)[8]) {
  exchangeLaneBitOfEight<0>(v);
  exchangeLaneBitOfEight<1>(v);
  exchangeLaneBitOfEight<2>(v);
}

// 64 x 64 bytes. Eight groups of eight rows are transposed into 64-bit lanes
// (transposeEightRows) and staged; then for each staged vector index the
// eight groups' vectors are transposed by lanes, each result one column's 64
// rows. Stack: 4 KiB.
struct ByteLineTile {
  static constexpr size_t kSide = 64;
  static void transpose(const TileRows& source, size_t rows, size_t columns, uint8_t* destination,
                        ptrdiff_t destinationStep, bool streaming) {
    const TileEdges<1> edges{rows, columns, streaming};
    if (edges.whole()) {
      withStreaming(streaming, [&](auto stream) {
        move<stream>(source, destination, destinationStep, edges);
      });
    } else {
      move<false, false>(source, destination, destinationStep, edges);
    }
  }

 private:
  template <bool kStream, bool kWhole = true>
  static void move(const TileRows& source, uint8_t* destination, ptrdiff_t destinationStep,
                   const TileEdges<1>& edges) {
    const __mmask64 columnMask = firstBytes(edges.columns);
    __m512i staged[8][8];
    RAV_UNROLL
    for (int group = 0; group < 8; ++group) {
      __m512i rows[8];
      RAV_UNROLL
      for (int m = 0; m < 8; ++m) {
        const size_t row = static_cast<size_t>(8 * group + m);
        const uint8_t* from = source.row(row);
        if (kWhole)
          rows[m] = _mm512_loadu_si512(from);
        else
          rows[m] =
              row < edges.rows ? _mm512_maskz_loadu_epi8(columnMask, from) : _mm512_setzero_si512();
      }
      transposeEightRows(rows);
      RAV_UNROLL
      for (int i = 0; i < 8; ++i) staged[group][i] = rows[i];
    }
    RAV_UNROLL
    for (int i = 0; i < 8; ++i) {
      __m512i lanes[8];
      RAV_UNROLL
      for (int group = 0; group < 8; ++group) lanes[group] = staged[group][i];
      transposeLanes64(lanes);
      RAV_UNROLL
      for (size_t q = 0; q < 8; ++q) {
        const size_t column = transposedByte(static_cast<size_t>(i), q);
        uint8_t* to = destination + static_cast<ptrdiff_t>(column) * destinationStep;
        if (kWhole)
          put<Avx512Vector>(to, lanes[q], kStream);
        else if (column < edges.columns)
          edges.put(to, 0, lanes[q]);
      }
    }
  }
};

// Index vectors for 24-bit pixels held as 32-bit lanes: kWiden spreads 16
// pixels (48 bytes) into the low three bytes of 16 lanes; kNarrow[j] gathers
// bytes 64 j .. 64 j + 63 of 64 pixels from the two lane vectors j and j + 1
// (16 pixels each) of a four-vector column.
constexpr std::array<int8_t, 64> makeWiden() {
  std::array<int8_t, 64> indices{};
  for (int i = 0; i < 64; ++i)
    indices[static_cast<size_t>(i)] = static_cast<int8_t>(3 * (i / 4) + (i % 4 < 3 ? i % 4 : 2));
  return indices;
}
constexpr std::array<std::array<int8_t, 64>, 3> makeNarrow() {
  std::array<std::array<int8_t, 64>, 3> indices{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 64; ++i) {
      const int byte = 64 * j + i;
      const int pixel = byte / 3;
      indices[static_cast<size_t>(j)][static_cast<size_t>(i)] =
          static_cast<int8_t>(64 * (pixel / 16 - j) + 4 * (pixel % 16) + byte % 3);
    }
  return indices;
}
alignas(64) constexpr auto kWiden = makeWiden();
alignas(64) constexpr auto kNarrow = makeNarrow();

// Transposes 16 vectors of 16 32-bit lanes: lane p of vector v moves to lane v
// of vector p.
inline void transposeLanes32(__m512i (&v)[16]) {
  __m512i t[16];
  RAV_UNROLL
  for (int i = 0; i < 8; ++i) {
    t[2 * i] = _mm512_unpacklo_epi32(v[2 * i], v[2 * i + 1]);
    t[2 * i + 1] = _mm512_unpackhi_epi32(v[2 * i], v[2 * i + 1]);
  }
  // u[4 i + j]: in 128-bit lane L, column 4 L + j of rows 4 i .. 4 i + 3.
  __m512i u[16];
  RAV_UNROLL
  for (int i = 0; i < 4; ++i) {
    u[4 * i] = _mm512_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
    u[4 * i + 1] = _mm512_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
    u[4 * i + 2] = _mm512_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
    u[4 * i + 3] = _mm512_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
  }
  RAV_UNROLL
  for (int j = 0; j < 4; ++j) {
    const __m512i a = _mm512_shuffle_i32x4(u[j], u[4 + j], 0x88);
    const __m512i b = _mm512_shuffle_i32x4(u[j], u[4 + j], 0xDD);
    const __m512i c = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0x88);
    const __m512i d = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0xDD);
    v[j] = _mm512_shuffle_i32x4(a, c, 0x88);
    v[4 + j] = _mm512_shuffle_i32x4(b, d, 0x88);
    v[8 + j] = _mm512_shuffle_i32x4(a, c, 0xDD);
    v[12 + j] = _mm512_shuffle_i32x4(b, d, 0xDD);
  }
}

// 64 x 64 pixels of three bytes, as four strips of 16 columns: each strip's
// four squares of 16 x 16 pixels are widened to 32-bit lanes, transposed and
// staged, then each of its columns is narrowed back into three vectors. Stack:
// 4 KiB.
struct TripleLineTile {
  static constexpr size_t kSide = 64;
  static void transpose(const TileRows& source, size_t rows, size_t columns, uint8_t* destination,
                        ptrdiff_t destinationStep, bool streaming) {
    const TileEdges<3> edges{rows, columns, streaming};
    if (edges.whole()) {
      withStreaming(streaming, [&](auto stream) {
        move<stream>(source, destination, destinationStep, edges);
      });
    } else {
      move<false, false>(source, destination, destinationStep, edges);
    }
  }

 private:
  template <bool kStream, bool kWhole = true>
  static void move(const TileRows& source, uint8_t* destination, ptrdiff_t destinationStep,
                   const TileEdges<3>& edges) {
    const __m512i widen = _mm512_load_si512(kWiden.data());
    __m512i narrow[3];
    for (size_t j = 0; j < 3; ++j) narrow[j] = _mm512_load_si512(kNarrow[j].data());
    for (size_t strip = 0; strip < 4; ++strip) {
      const size_t firstColumn = 16 * strip;
      if (!kWhole && firstColumn >= edges.columns) break;
      const size_t stripColumns =
          kWhole ? 16 : (edges.columns - firstColumn < 16 ? edges.columns - firstColumn : 16);
      const __mmask64 columnMask = firstBytes(3 * stripColumns);
      __m512i staged[16][4];
      for (size_t square = 0; square < 4; ++square) {
        __m512i lanes[16];
        RAV_UNROLL
        for (size_t m = 0; m < 16; ++m) {
          const size_t row = 16 * square + m;
          const uint8_t* from = source.row(row) + 3 * firstColumn;
          lanes[m] = kWhole || row < edges.rows
                         ? _mm512_permutexvar_epi8(widen, _mm512_maskz_loadu_epi8(columnMask, from))
                         : _mm512_setzero_si512();
        }
        transposeLanes32(lanes);
        RAV_UNROLL
        for (size_t k = 0; k < 16; ++k) staged[k][square] = lanes[k];
      }
      for (size_t k = 0; k < stripColumns; ++k) {
        uint8_t* to = destination + static_cast<ptrdiff_t>(firstColumn + k) * destinationStep;
        RAV_UNROLL
        for (size_t j = 0; j < 3; ++j) {
          const __m512i line = _mm512_permutex2var_epi8(staged[k][j], narrow[j], staged[k][j + 1]);
          if (kWhole)
            put<Avx512Vector>(to + 64 * j, line, kStream);
          else
            edges.put(to + 64 * j, j, line);
        }
      }
    }
  }
};
