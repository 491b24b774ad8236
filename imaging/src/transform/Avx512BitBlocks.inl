// The AVX-512 quarter turns of 1-bit pixels: blocks of 8 x 8 bit matrices
// transposed by GFNI, each its own tile of BitQuarterTurns.h, with the AVX2
// tiles and 8 x 8 matrices at the image's edges. Included inside the anonymous
// namespace of Avx512Kernels.cpp, after Avx512Vectors.inl and Avx2Tiles.inl.

// 8 x 8 bit matrices of 1-bit lanes transposed by GFNI, whole blocks at a time:
// kLanes lanes (256 or 512) of kLaneBytes bytes (64, or 32 for narrow images).
// Each destination column gets kLanes / 8 bytes, one whole line for 512 lanes,
// stored as one vector. Index bits of a byte: lane r8..r0 (r8 only with 512
// lanes), byte column c5..c0 (c5 only with 64 bytes), pixel b2..b0 in the byte.
// Three passes through a stack copy of the block (at most 32 KiB), each an
// exchange of three index bits among eight vectors:
//   A  eight lanes (r2..r0), transposeEightRows: 64-bit lanes of eight bytes,
//      one per lane; GFNI turns each into the bytes of its eight columns.
//      Stored at slot [group r8..r3 (or r7..r3)][u = c3 c2 c1].
//   B  the eight groups r5..r3 of a slot u, transposeEightRows again: each
//      64-bit lane holds one column's bytes of 64 lanes, in their order.
//      Stored in place at [r8..r6 (or r7 r6)][v = c0 b2 b1][u].
//   C  the 64-bit lanes of the high groups exchanged, giving each column its
//      kLanes / 8 bytes in order: 64-bit lane bit 0 with r6, bit 1 with r7,
//      and with 64 bytes and 512 lanes the 256-bit half with r8. Stored
//      straight into the destination rows.
// With 32-byte lanes each vector of pass A holds lanes l and l + 256, which
// leaves r8 in the half of every vector all along.
template <size_t kLaneBytes, size_t kLanes>
struct GfniBitBlock {
  static_assert((kLaneBytes == 64 && (kLanes == 256 || kLanes == 512)) ||
                (kLaneBytes == 32 && kLanes == 512));
  static constexpr size_t kRows = kLanes;
  static constexpr size_t kBytes = kLaneBytes;
  // The tile is its own block and writes the destination directly.
  static constexpr size_t kBlockRows = kRows;
  static constexpr size_t kBlockBytes = kBytes;
  // Pass A's groups of eight vectors; pass B exchanges r5..r3 among each eight
  // of them, pass C the high groups above.
  static constexpr size_t kGroups = kLanes * kLaneBytes / 512;
  static constexpr size_t kHighGroups = kGroups / 8;
  // Whether the 256-bit halves of a column vector are two columns (c5).
  static constexpr bool kHalvesAreColumns = kLanes == 256;

  // Bytes of each column's piece (kRows / 8 of them).
  static constexpr size_t kPieceBytes = kLanes / 8;
  static constexpr __mmask64 kWholePieces = firstBytes(kPieceBytes);

  // `count` blocks down a column: block k reads the kRows lanes after those of
  // block k - 1 and writes the pieces kPieceBytes after its pieces. Writes only
  // the bytes of each piece that `pieceBytes` selects (bit i for byte i), when
  // not all of them. A block's pieces are stored while the next block's lanes
  // are loaded into the slots that they free, so that loads and stores overlap
  // with one stack copy: every other block lays its slots out swapped (slot).
  static void transposeColumn(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                              ptrdiff_t destinationStep, size_t count,
                              __mmask64 pieceBytes = kWholePieces) {
    alignas(64) uint8_t staged[kGroups * 8][64];
    const bool streamed = pieceBytes == kWholePieces && streamsPieces(destinationStep);
    for (size_t group = 0; group < kGroups; ++group)
      loadGroup<false>(staged, source, sourceStep, {destination, destinationStep, streamed}, group);
    for (size_t block = 0; block < count; ++block) {
      const Column column{source + static_cast<ptrdiff_t>(block * kRows) * sourceStep,
                          sourceStep,
                          {destination + block * kPieceBytes, destinationStep, streamed},
                          block + 1 == count};
      if (block % 2 == 0)
        turnBlock<false>(staged, column, pieceBytes);
      else
        turnBlock<true>(staged, column, pieceBytes);
    }
    if (streamed) _mm_sfence();
  }

 private:
  // The destination rows of a block's pieces, and whether they are streamed.
  struct Pieces {
    uint8_t* destination;
    ptrdiff_t step;
    bool streamed;
    uint8_t* row(ptrdiff_t column) const { return destination + column * step; }
  };

  // A block of a column: its lanes, its pieces, and whether a block follows.
  struct Column {
    const uint8_t* source;
    ptrdiff_t sourceStep;
    Pieces pieces;
    bool last;
  };

  // The slot of vector u of pass A's group 8 * high + v. One step of pass C
  // takes the vectors of every high group at one v and the 8 / kHighGroups
  // values of u that differ in their low bits, and frees their eight slots.
  // Laid out swapped (high exchanged with the high bits of u), step g of a
  // block frees the slots of group g laid out plainly, and the other way round.
  static constexpr size_t kLowBitsOfU = kHighGroups == 8 ? 0 : 1;
  static constexpr size_t kStepUs = size_t{1} << kLowBitsOfU;
  template <bool kSwapped>
  static constexpr size_t slot(size_t high, size_t v, size_t u) {
    return kSwapped ? 64 * (u >> kLowBitsOfU) + 8 * v + (high << kLowBitsOfU | u % kStepUs)
                    : 64 * high + 8 * v + u;
  }

  // Pass A for one group; also fetches the lines of some of the rows that pass
  // C stores into: it stores to hundreds of rows in an order that the hardware
  // does not foresee. Nor does it foresee the lanes, one per source row and so
  // a few to a page at most, across the pages: pass A fetches those of the
  // group kPrefetchedGroupsAhead groups further on as well.
  static constexpr size_t kPrefetchedGroupsAhead = 8;
  template <bool kSwapped>
  static void loadGroup(uint8_t (&staged)[kGroups * 8][64], const uint8_t* source,
                        ptrdiff_t sourceStep, const Pieces& pieces, size_t group) {
    const __m512i selectors = _mm512_set1_epi64(static_cast<long long>(kColumnSelectors));
    __m512i rows[8];
    RAV_UNROLL
    for (size_t m = 0; m < 8; ++m) rows[m] = loadLanes(source, sourceStep, 8 * group + m);
    if (group + kPrefetchedGroupsAhead < kGroups)
      for (size_t m = 0; m < 8; ++m)
        prefetchLane(source, sourceStep, 8 * (group + kPrefetchedGroupsAhead) + m);
    if (!pieces.streamed)
      for (size_t x = 8 * kBytes * group / kGroups; x < 8 * kBytes * (group + 1) / kGroups; ++x)
        _mm_prefetch(reinterpret_cast<const char*>(pieces.row(static_cast<ptrdiff_t>(x))),
                     _MM_HINT_T0);
    transposeEightRows(rows);
    RAV_UNROLL
    for (size_t u = 0; u < 8; ++u)
      _mm512_store_si512(staged[slot<kSwapped>(group / 8, group % 8, u)],
                         _mm512_gf2p8affine_epi64_epi8(selectors, rows[u], 0));
  }

  // The same out of line, for the loop of pass C: inlined there, it makes GCC
  // pass pass C's vectors through the stack.
  template <bool kSwapped>
  __attribute__((noinline)) static void loadGroupOutOfLine(uint8_t (&staged)[kGroups * 8][64],
                                                           const uint8_t* source,
                                                           ptrdiff_t sourceStep,
                                                           const Pieces& pieces, size_t group) {
    loadGroup<kSwapped>(staged, source, sourceStep, pieces, group);
  }

  // Passes B and C of a block that pass A has staged (laid out as kSwapped
  // says), each step of pass C followed by pass A of the next block's group
  // whose slots it has freed.
  template <bool kSwapped>
  static void turnBlock(uint8_t (&staged)[kGroups * 8][64], const Column& column,
                        __mmask64 pieceBytes) {
    for (size_t high = 0; high < kHighGroups; ++high) {
      for (size_t u = 0; u < 8; ++u) {
        __m512i groups[8];
        RAV_UNROLL
        for (size_t g = 0; g < 8; ++g)
          groups[g] = _mm512_load_si512(staged[slot<kSwapped>(high, g, u)]);
        transposeEightRows(groups);
        RAV_UNROLL
        for (size_t v = 0; v < 8; ++v)
          _mm512_store_si512(staged[slot<kSwapped>(high, v, u)], groups[v]);
      }
    }
    const Pieces next{column.pieces.destination + kPieceBytes, column.pieces.step,
                      column.pieces.streamed};
    for (size_t step = 0; step < kGroups; ++step) {
      RAV_UNROLL
      for (size_t low = 0; low < kStepUs; ++low)
        storeColumns<kSwapped>(staged, step / 8 * kStepUs + low, step % 8, column.pieces,
                               pieceBytes);
      if (!column.last)
        loadGroupOutOfLine<!kSwapped>(
            staged, column.source + static_cast<ptrdiff_t>(kRows) * column.sourceStep,
            column.sourceStep, next, step);
    }
  }

  // Whether whole pieces are streamed past the caches: those of destination
  // rows 4 KiB or more apart, which compete for a few cache sets (all of them
  // for one set of the first level) and evict each other before the tiles
  // after them are done.
  static bool streamsPieces(ptrdiff_t destinationStep) {
    constexpr ptrdiff_t kSetSharingStep = 4096;
    return !kHalvesAreColumns &&
           (destinationStep >= kSetSharingStep || destinationStep <= -kSetSharingStep);
  }

  // Fetches the line(s) of loadLanes(source, step, index).
  static void prefetchLane(const uint8_t* source, ptrdiff_t step, size_t index) {
    const uint8_t* lane = source + static_cast<ptrdiff_t>(index) * step;
    _mm_prefetch(reinterpret_cast<const char*>(lane), _MM_HINT_T0);
    if (kLaneBytes == 32)
      _mm_prefetch(reinterpret_cast<const char*>(lane + 256 * step), _MM_HINT_T0);
  }

  // Pass A's vector `index` of a group: lane `index` (64 bytes), or lanes
  // `index` and `index` + 256 (32 bytes each).
  static __m512i loadLanes(const uint8_t* source, ptrdiff_t step, size_t index) {
    const uint8_t* lane = source + static_cast<ptrdiff_t>(index) * step;
    if (kLaneBytes == 64) return _mm512_loadu_si512(lane);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane + 256 * step));
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
  }

  // Pass C for the vectors of slot (u, v), one per high group; each column's
  // vector (or half) to the destination.
  template <bool kSwapped>
  static void storeColumns(const uint8_t (&staged)[kGroups * 8][64], size_t u, size_t v,
                           const Pieces& pieces, __mmask64 pieceBytes) {
    // Column 8 * c + b from the bits that the passes moved into the vector index.
    const auto column = [&](size_t c5, size_t c4, size_t b0) {
      const size_t c = 32 * c5 + 16 * c4 + 8 * (u >> 2) + 4 * (u >> 1 & 1) + 2 * (u & 1) + (v >> 2);
      return static_cast<ptrdiff_t>(8 * c + 4 * (v >> 1 & 1) + 2 * (v & 1) + b0);
    };
    const auto storeColumn = [&](size_t c5, size_t c4, size_t b0, __m512i value) {
      if (kHalvesAreColumns) {
        const auto half = static_cast<__mmask32>(pieceBytes);
        _mm256_mask_storeu_epi8(pieces.row(column(0, c4, b0)), half, _mm512_castsi512_si256(value));
        _mm256_mask_storeu_epi8(pieces.row(column(1, c4, b0)), half,
                                _mm512_extracti64x4_epi64(value, 1));
        return;
      }
      uint8_t* to = pieces.row(column(c5, c4, b0));
      if (pieces.streamed && reinterpret_cast<uintptr_t>(to) % kLineBytes == 0)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to), value);
      else
        _mm512_mask_storeu_epi8(to, pieceBytes, value);
    };
    // 64-bit lane bit 0 with r6 (b0 out), bit 1 with r7 (c4 out).
    // turned[4 * r8 + 2 * b0 + c4].
    __m512i turned[kHighGroups];
    RAV_UNROLL
    for (size_t r8 = 0; r8 < kHighGroups / 4; ++r8) {
      VectorPair pairs[2];  // [r7], b0 in low and high
      RAV_UNROLL
      for (size_t r7 = 0; r7 < 2; ++r7)
        pairs[r7] = exchangeLaneBit<0>(
            _mm512_load_si512(staged[slot<kSwapped>(4 * r8 + 2 * r7, v, u)]),
            _mm512_load_si512(staged[slot<kSwapped>(4 * r8 + 2 * r7 + 1, v, u)]));
      const VectorPair quarters[2] = {exchangeLaneBit<1>(pairs[0].low, pairs[1].low),
                                      exchangeLaneBit<1>(pairs[0].high, pairs[1].high)};
      RAV_UNROLL
      for (size_t b0 = 0; b0 < 2; ++b0) {
        turned[4 * r8 + 2 * b0] = quarters[b0].low;
        turned[4 * r8 + 2 * b0 + 1] = quarters[b0].high;
      }
    }
    if constexpr (kHighGroups == 8) {
      // 256-bit half with r8 (c5 out).
      RAV_UNROLL
      for (size_t k = 0; k < 4; ++k) {
        const VectorPair halves = exchangeLaneBit<2>(turned[k], turned[4 + k]);
        storeColumn(0, k & 1, k >> 1, halves.low);
        storeColumn(1, k & 1, k >> 1, halves.high);
      }
    } else {
      RAV_UNROLL
      for (size_t k = 0; k < 4; ++k) storeColumn(0, k & 1, k >> 1, turned[k]);
    }
  }
};

// The bytes [first, end) of a piece, as a store mask.
inline __mmask64 pieceBytesMask(size_t first, size_t end) {
  return firstBytes(end) & ~firstBytes(first);
}

// The columns of GFNI blocks: from the first source byte that starts a line
// (when all source rows start at the same offset in a line, and the image is
// at least eight columns wide, so that the column this adds costs little), so
// that each lane is one whole line; a first and a last column overlapping their
// neighbours cover the whole bytes before and after them, writing some
// destination bytes twice with the same values.
template <class Block, class Run>
void forEachBlockColumn(size_t width, const uint8_t* source, Run run) {
  const size_t wholeBytes = width / 8;
  constexpr size_t kAlignedColumns = 8;
  const size_t lead =
      bitRowBytes(width) % kLineBytes == 0 && wholeBytes >= kAlignedColumns * Block::kBytes
          ? unitsToBoundary<1>(source)
          : 0;
  const size_t first = lead + Block::kBytes <= wholeBytes ? lead : 0;
  const size_t end = first + (wholeBytes - first) / Block::kBytes * Block::kBytes;
  if (first > 0) run(size_t{0}, Block::kBytes);
  run(first, end);
  if (end < wholeBytes) run(wholeBytes - Block::kBytes, wholeBytes);
}

// A strip of whole bytes above (from pixel 0) or below the GFNI blocks, by one
// block of Lanes from the image's edge on that stores only the strip's bytes of
// each piece.
template <class Lanes, bool kRotate270>
void quarterTurnBitStrip(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                         BitRegion strip) {
  const size_t lanes = strip.pixelBegin == 0 ? 0 : strip.pixelEnd - Lanes::kRows;
  quarterTurnBitTiles<Lanes, kRotate270>(
      width, height, source, destination,
      {lanes, lanes + Lanes::kRows, strip.byteBegin, strip.byteEnd},
      pieceBytesMask((strip.pixelBegin - lanes) / 8, (strip.pixelEnd - lanes) / 8));
}

// The same out of line: for the blocks of fewer lanes that only strips take,
// which inlined beside the blocks would slow them down.
template <class Lanes, bool kRotate270>
__attribute__((noinline)) void quarterTurnBitStripOutOfLine(size_t width, size_t height,
                                                            const uint8_t* source,
                                                            uint8_t* destination, BitRegion strip) {
  quarterTurnBitStrip<Lanes, kRotate270>(width, height, source, destination, strip);
}

// Whole GFNI blocks from the first destination pixel whose byte starts a line
// (when all destination rows start at the same offset in a line), so that each
// 64-byte piece fills one line. The whole bytes of the strips above and below
// them by quarterTurnBitStrip, from the first lanes and the last whole-byte
// ones (StripBlock: a block of fewer lanes for strips that fit in it). The AVX2
// tiles and 8 x 8 matrices for the last partial byte and the last partial row
// of bytes.
template <class Block, class StripBlock, bool kRotate270>
void quarterTurnBitsInBlocks(size_t width, size_t height, const uint8_t* source,
                             uint8_t* destination) {
  const size_t lead =
      bitRowBytes(height) % kLineBytes == 0 ? 8 * unitsToBoundary<1>(destination) : 0;
  const size_t first = lead + Block::kRows <= height ? lead : 0;
  const size_t blocksEnd = first + (height - first) / Block::kRows * Block::kRows;
  const size_t wholePixels = height - height % 8;
  const auto turnStrip = [&](BitRegion strip) {
    if (strip.pixelEnd - strip.pixelBegin <= StripBlock::kRows)
      quarterTurnBitStripOutOfLine<StripBlock, kRotate270>(width, height, source, destination,
                                                           strip);
    else
      quarterTurnBitStrip<Block, kRotate270>(width, height, source, destination, strip);
  };
  forEachBlockColumn<Block>(width, source, [&](size_t byteBegin, size_t byteEnd) {
    quarterTurnBitTiles<Block, kRotate270>(width, height, source, destination,
                                           {first, blocksEnd, byteBegin, byteEnd});
    if (first > 0) turnStrip({0, first, byteBegin, byteEnd});
    if (wholePixels > blocksEnd) turnStrip({blocksEnd, wholePixels, byteBegin, byteEnd});
  });
  const size_t wholeBytes = width / 8;
  const BitRegion strips[] = {{wholePixels, height, 0, wholeBytes},
                              {0, height, wholeBytes, bitRowBytes(width)}};
  for (const BitRegion& strip : strips)
    quarterTurnBitRegion<BitTile, StreamingLines, kRotate270>(width, height, source, destination,
                                                              strip);
}

// The largest GFNI block that the image holds, the AVX2 tiles of 16 bytes in
// narrower or lower ones.
template <bool kRotate270>
void quarterTurnBitsGfni(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const size_t bytes = width / 8;
  if (bytes >= 64 && height >= 512)
    quarterTurnBitsInBlocks<GfniBitBlock<64, 512>, GfniBitBlock<64, 256>, kRotate270>(
        width, height, source, destination);
  else if (bytes >= 64 && height >= 256)
    quarterTurnBitsInBlocks<GfniBitBlock<64, 256>, GfniBitBlock<64, 256>, kRotate270>(
        width, height, source, destination);
  else if (bytes >= 32 && height >= 512)
    quarterTurnBitsInBlocks<GfniBitBlock<32, 512>, GfniBitBlock<32, 512>, kRotate270>(
        width, height, source, destination);
  else
    quarterTurnBits<BitTile, StreamingLines, kRotate270>(width, height, source, destination);
}
