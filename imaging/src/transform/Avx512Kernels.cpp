// Kernels on 512-bit AVX-512 vectors, with the byte permutes of VBMI and the
// bit-matrix products of GFNI, chosen only on CPUs that report all of them.
// Where 512-bit vectors bring nothing yet, the table takes the AVX2 blocks,
// compiled here as well (AVX-512 contains AVX2). Everything after the includes
// is compiled for this target: the file defines only its own internal functions
// and the table that the dispatcher hands out after the CPU check.

#include "InstructionSets.h"

#if RAV_TRANSFORM_HAS_AVX512

#include <immintrin.h>

#include <array>
#include <cstring>

#include "LineTileTurns.h"
#include "ScalarBlocks.h"
#include "StreamingLines.h"

#if defined(__clang__)
#pragma clang attribute push(                                                  \
    __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi,gfni"))), \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi,gfni")
// GCC 12's AVX-512 intrinsics start some results from a deliberately
// self-initialised "undefined" vector, which its own warnings then report.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace rav::transform {
namespace {

#include "Avx2Blocks.inl"

// The bytes of a vector in reverse order, for VBMI's permute.
constexpr std::array<int8_t, 64> makeBackwards() {
  std::array<int8_t, 64> indices{};
  for (int i = 0; i < 64; ++i) indices[static_cast<size_t>(i)] = static_cast<int8_t>(63 - i);
  return indices;
}
alignas(64) constexpr auto kBackwards = makeBackwards();

// GFNI bit matrices (one per 64-bit lane, row 7 - i in byte i): each byte's
// bits reversed; and the columns of an 8 x 8 bit matrix, byte k selecting
// column k (the bit 7 - k of every row).
constexpr uint64_t kReverseBitsMatrix = 0x8040201008040201ull;
constexpr uint64_t kColumnSelectors = 0x0102040810204080ull;

// The vector policy of VectorRows.inl.
struct Avx512Vector {
  using Type = __m512i;
  static constexpr size_t kBytes = 64;
  static Type load(const uint8_t* from) { return _mm512_loadu_si512(from); }
  static void store(uint8_t* to, Type value) { _mm512_storeu_si512(to, value); }
  static void stream(uint8_t* to, Type value) {
    _mm512_stream_si512(reinterpret_cast<__m512i*>(to), value);
  }
  static Type reverseBytes(Type value) {
    return _mm512_permutexvar_epi8(_mm512_load_si512(kBackwards.data()), value);
  }
  static Type reverseBitsInBytes(Type value) {
    return _mm512_gf2p8affine_epi64_epi8(
        value, _mm512_set1_epi64(static_cast<long long>(kReverseBitsMatrix)), 0);
  }
  static Type interleaveLow(Type a, Type b) { return _mm512_unpacklo_epi8(a, b); }
  static Type interleaveHigh(Type a, Type b) { return _mm512_unpackhi_epi8(a, b); }
  // Bytes shift only within 16-bit lanes; the masks drop what crosses a byte.
  class BitShift {
   public:
    explicit BitShift(unsigned shift)
        : right_(_mm_cvtsi32_si128(static_cast<int>(shift))),
          left_(_mm_cvtsi32_si128(static_cast<int>(8 - shift))),
          keepRight_(_mm512_set1_epi8(static_cast<char>(0xFFu >> shift))),
          keepLeft_(_mm512_set1_epi8(static_cast<char>((0xFFu << (8 - shift)) & 0xFFu))) {}
    Type apply(Type at, Type before) const {
      return _mm512_or_si512(_mm512_and_si512(_mm512_srl_epi16(at, right_), keepRight_),
                             _mm512_and_si512(_mm512_sll_epi16(before, left_), keepLeft_));
    }

   private:
    __m128i right_, left_;
    Type keepRight_, keepLeft_;
  };
};

// Eight rows of 64 bytes into 64 columns of 8 bytes, in three rounds of
// interleaving: afterwards 64-bit lane e of 128-bit lane L of rows[4 * x1 +
// 2 * x2 + x3] holds byte 16 * L + 8 * x1 + 4 * x2 + 2 * x3 + e of rows 0..7,
// row m in its byte m.
inline void transposeEightRows(__m512i (&rows)[8]) {
  __m512i pairs[8], quads[8];
  RAV_TRANSFORM_UNROLL
  for (int h = 0; h < 4; ++h) {
    pairs[2 * h] = _mm512_unpacklo_epi8(rows[2 * h], rows[2 * h + 1]);
    pairs[2 * h + 1] = _mm512_unpackhi_epi8(rows[2 * h], rows[2 * h + 1]);
  }
  RAV_TRANSFORM_UNROLL
  for (int k = 0; k < 2; ++k) RAV_TRANSFORM_UNROLL
  for (int x1 = 0; x1 < 2; ++x1) {
    quads[4 * k + 2 * x1] = _mm512_unpacklo_epi16(pairs[4 * k + x1], pairs[4 * k + 2 + x1]);
    quads[4 * k + 2 * x1 + 1] = _mm512_unpackhi_epi16(pairs[4 * k + x1], pairs[4 * k + 2 + x1]);
  }
  RAV_TRANSFORM_UNROLL
  for (int x = 0; x < 4; ++x) {
    rows[2 * x] = _mm512_unpacklo_epi32(quads[x], quads[4 + x]);
    rows[2 * x + 1] = _mm512_unpackhi_epi32(quads[x], quads[4 + x]);
  }
}

// The byte of a 64-byte row that transposeEightRows puts into 64-bit lane
// `lane` (2 * L + e) of rows[index].
constexpr size_t transposedByte(size_t index, size_t lane) {
  return 16 * (lane / 2) + 2 * index + lane % 2;
}

#include "Avx512LineTiles.inl"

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
  static constexpr __mmask64 kWholePieces =
      kPieceBytes == 64 ? ~__mmask64{0} : (__mmask64{1} << kPieceBytes) - 1;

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
    RAV_TRANSFORM_UNROLL
    for (size_t m = 0; m < 8; ++m) rows[m] = loadLanes(source, sourceStep, 8 * group + m);
    if (group + kPrefetchedGroupsAhead < kGroups)
      for (size_t m = 0; m < 8; ++m)
        prefetchLane(source, sourceStep, 8 * (group + kPrefetchedGroupsAhead) + m);
    if (!pieces.streamed)
      for (size_t x = 8 * kBytes * group / kGroups; x < 8 * kBytes * (group + 1) / kGroups; ++x)
        _mm_prefetch(reinterpret_cast<const char*>(pieces.row(static_cast<ptrdiff_t>(x))),
                     _MM_HINT_T0);
    transposeEightRows(rows);
    RAV_TRANSFORM_UNROLL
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
        RAV_TRANSFORM_UNROLL
        for (size_t g = 0; g < 8; ++g)
          groups[g] = _mm512_load_si512(staged[slot<kSwapped>(high, g, u)]);
        transposeEightRows(groups);
        RAV_TRANSFORM_UNROLL
        for (size_t v = 0; v < 8; ++v)
          _mm512_store_si512(staged[slot<kSwapped>(high, v, u)], groups[v]);
      }
    }
    const Pieces next{column.pieces.destination + kPieceBytes, column.pieces.step,
                      column.pieces.streamed};
    for (size_t step = 0; step < kGroups; ++step) {
      RAV_TRANSFORM_UNROLL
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
    const auto put = [&](size_t c5, size_t c4, size_t b0, __m512i value) {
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
    const __m512i lowQuarters = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
    const __m512i highQuarters = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    // turned[4 * r8 + 2 * b0 + c4].
    __m512i turned[kHighGroups];
    RAV_TRANSFORM_UNROLL
    for (size_t r8 = 0; r8 < kHighGroups / 4; ++r8) {
      __m512i pairs[2][2];  // [r7][b0]
      RAV_TRANSFORM_UNROLL
      for (size_t r7 = 0; r7 < 2; ++r7) {
        const __m512i low = _mm512_load_si512(staged[slot<kSwapped>(4 * r8 + 2 * r7, v, u)]);
        const __m512i high = _mm512_load_si512(staged[slot<kSwapped>(4 * r8 + 2 * r7 + 1, v, u)]);
        pairs[r7][0] = _mm512_unpacklo_epi64(low, high);
        pairs[r7][1] = _mm512_unpackhi_epi64(low, high);
      }
      RAV_TRANSFORM_UNROLL
      for (size_t b0 = 0; b0 < 2; ++b0) {
        turned[4 * r8 + 2 * b0] =
            _mm512_permutex2var_epi64(pairs[0][b0], lowQuarters, pairs[1][b0]);
        turned[4 * r8 + 2 * b0 + 1] =
            _mm512_permutex2var_epi64(pairs[0][b0], highQuarters, pairs[1][b0]);
      }
    }
    if constexpr (kHighGroups == 8) {
      // 256-bit half with r8 (c5 out).
      RAV_TRANSFORM_UNROLL
      for (size_t k = 0; k < 4; ++k) {
        put(0, k & 1, k >> 1, _mm512_shuffle_i64x2(turned[k], turned[4 + k], 0x44));
        put(1, k & 1, k >> 1, _mm512_shuffle_i64x2(turned[k], turned[4 + k], 0xEE));
      }
    } else {
      RAV_TRANSFORM_UNROLL
      for (size_t k = 0; k < 4; ++k) put(0, k & 1, k >> 1, turned[k]);
    }
  }
};

// Index vectors that reverse 64 three-byte pixels (192 bytes): output vector
// `out` takes its 64 bytes from the two vectors at byte tripleWindow(out) of
// the source chunk (indices 64 and up name the second). The windows lie inside
// the chunk.
constexpr int tripleWindow(int out) {
  return 64 - 32 * out;
}
constexpr std::array<std::array<int8_t, 64>, 3> makeTripleReversal64() {
  std::array<std::array<int8_t, 64>, 3> indices{};
  for (int out = 0; out < 3; ++out)
    for (int i = 0; i < 64; ++i) {
      const int byte = 64 * out + i;
      const int from = 3 * (63 - byte / 3) + byte % 3;
      indices[static_cast<size_t>(out)][static_cast<size_t>(i)] =
          static_cast<int8_t>(from - tripleWindow(out));
    }
  return indices;
}
alignas(64) constexpr auto kTripleReversal64 = makeTripleReversal64();
static_assert([] {
  for (int out = 0; out < 3; ++out)
    for (int8_t index : kTripleReversal64[static_cast<size_t>(out)])
      if (index < 0) return false;
  return true;
}());

// 64 pixels at a time by three two-source permutes, then 16 at a time (the AVX2
// run) where the range has fewer left.
template <bool kStream>
size_t reverseTripleRun64(const uint8_t* source, uint8_t* destination, size_t pixels,
                          UnitRange range) {
  __m512i indices[3];
  for (size_t out = 0; out < 3; ++out)
    indices[out] = _mm512_load_si512(kTripleReversal64[out].data());
  const size_t end = range.first + (range.last - range.first) / 64 * 64;
  for (size_t chunk = end; chunk > range.first; chunk -= 64) {
    const uint8_t* from = source + 3 * (pixels - chunk);
    RAV_TRANSFORM_UNROLL
    for (int out = 0; out < 3; ++out) {
      const uint8_t* window = from + tripleWindow(out);
      const __m512i value = _mm512_permutex2var_epi8(_mm512_loadu_si512(window), indices[out],
                                                     _mm512_loadu_si512(window + 64));
      uint8_t* to = destination + 3 * (chunk - 64) + 64 * static_cast<size_t>(out);
      if (kStream)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to), value);
      else
        _mm512_storeu_si512(to, value);
    }
  }
  // A streamed range is whole lines, which the 64-pixel steps fill exactly.
  if (kStream) return end;
  return reverseTripleRun<false>(source, destination, pixels, UnitRange{end, range.last});
}

struct TripleRowReverse64 {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return streaming ? reverseTripleRun64<true>(source, destination, pixels, range)
                     : reverseTripleRun64<false>(source, destination, pixels, range);
  }
  static size_t reversePart(const uint8_t* source, uint8_t* destination, size_t pixels,
                            size_t begin, size_t end) {
    return reverseTripleRun64<false>(source, destination, pixels, UnitRange{begin, end});
  }
};

// Reversed 8-bit rows: 64-byte vectors over the range, and masked vectors of up
// to 64 bytes for the pixels around it.
struct ByteRowReverse64 {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return VectorRowReverse<Avx512Vector>::reverse(source, destination, pixels, range, streaming);
  }
  static size_t reversePart(const uint8_t* source, uint8_t* destination, size_t pixels,
                            size_t begin, size_t end) {
    const __m512i backwards = _mm512_load_si512(kBackwards.data());
    for (size_t chunk = begin; chunk < end; chunk += 64) {
      const size_t count = end - chunk < 64 ? end - chunk : 64;
      const __mmask64 mask = count == 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
      // Destination bytes chunk .. chunk + count - 1 are source bytes
      // pixels - 1 - chunk down to pixels - chunk - count.
      const __m512i bytes = _mm512_maskz_loadu_epi8(mask, source + pixels - chunk - count);
      // Byte k takes byte count - 1 - k: the reversed vector moved down.
      const __m512i shiftedBack =
          _mm512_sub_epi8(backwards, _mm512_set1_epi8(static_cast<char>(64 - count)));
      _mm512_mask_storeu_epi8(destination + chunk, mask,
                              _mm512_permutexvar_epi8(shiftedBack, bytes));
    }
    return end;
  }
};

#include "Avx512LineFlip.inl"

// The bytes [first, end) of a piece, as a store mask.
inline __mmask64 pieceBytesMask(size_t first, size_t end) {
  const __mmask64 upToEnd = end == 64 ? ~__mmask64{0} : (__mmask64{1} << end) - 1;
  return upToEnd & ~((__mmask64{1} << first) - 1);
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

// Whole GFNI blocks from the first destination pixel whose byte starts a line
// (when all destination rows start at the same offset in a line), so that each
// 64-byte piece fills one line. The whole bytes of the strips above and below
// them by blocks of the same lanes that store only the strip's bytes of each
// piece: the first Block::kRows lanes, and the last whole-byte ones. The AVX2
// tiles and 8 x 8 matrices for the last partial byte and the last partial row
// of bytes.
template <class Block, bool kRotate270>
void quarterTurnBitsInBlocks(size_t width, size_t height, const uint8_t* source,
                             uint8_t* destination) {
  const size_t lead =
      bitRowBytes(height) % kLineBytes == 0 ? 8 * unitsToBoundary<1>(destination) : 0;
  const size_t first = lead + Block::kRows <= height ? lead : 0;
  const size_t blocksEnd = first + (height - first) / Block::kRows * Block::kRows;
  const size_t wholePixels = height - height % 8;
  forEachBlockColumn<Block>(width, source, [&](size_t byteBegin, size_t byteEnd) {
    quarterTurnBitTiles<Block, kRotate270>(width, height, source, destination,
                                           {first, blocksEnd, byteBegin, byteEnd});
    if (first > 0)
      quarterTurnBitTiles<Block, kRotate270>(width, height, source, destination,
                                             {0, Block::kRows, byteBegin, byteEnd},
                                             pieceBytesMask(0, first / 8));
    if (wholePixels > blocksEnd)
      quarterTurnBitTiles<Block, kRotate270>(
          width, height, source, destination,
          {wholePixels - Block::kRows, wholePixels, byteBegin, byteEnd},
          pieceBytesMask(Block::kPieceBytes - (wholePixels - blocksEnd) / 8, Block::kPieceBytes));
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
    quarterTurnBitsInBlocks<GfniBitBlock<64, 512>, kRotate270>(width, height, source, destination);
  else if (bytes >= 64 && height >= 256)
    quarterTurnBitsInBlocks<GfniBitBlock<64, 256>, kRotate270>(width, height, source, destination);
  else if (bytes >= 32 && height >= 512)
    quarterTurnBitsInBlocks<GfniBitBlock<32, 512>, kRotate270>(width, height, source, destination);
  else
    quarterTurnBits<BitTile, StreamingLines, kRotate270>(width, height, source, destination);
}

// VerticalFlip of rows shorter than a vector: as many whole rows as a vector
// holds (64 / rowBytes) reversed at once. Byte k of a row takes byte
// rowBytes - 1 - k and, with padding, the byte before it (Reverse in
// BitKernels.h); the last byte of each row keeps its padding bits from the
// destination.
class ShortBitRowsReverse {
 public:
  explicit ShortBitRowsReverse(size_t width)
      : rowBytes_(bitRowBytes(width)),
        shift_(static_cast<unsigned>(8 * rowBytes_ - width)),
        rowsPerVector_(64 / rowBytes_) {
    alignas(64) uint8_t at[64] = {};
    alignas(64) uint8_t keep[64] = {};
    for (size_t i = 0; i < rowsPerVector_ * rowBytes_; ++i) {
      const size_t k = i % rowBytes_;
      at[i] = static_cast<uint8_t>(i - k + rowBytes_ - 1 - k);
      keep[i] = k == rowBytes_ - 1 ? leadingPixelsMask(8 - shift_) : 0xFF;
    }
    at_ = _mm512_load_si512(at);
    keep_ = _mm512_load_si512(keep);
  }

  void run(size_t height, const uint8_t* source, uint8_t* destination) const {
    const Avx512Vector::BitShift shifted(shift_);
    // The byte before each: one index lower (the permute takes its low 6 bits).
    const __m512i before = _mm512_sub_epi8(at_, _mm512_set1_epi8(1));
    for (size_t row = 0; row < height; row += rowsPerVector_) {
      const size_t rows = height - row < rowsPerVector_ ? height - row : rowsPerVector_;
      const size_t bytes = rows * rowBytes_;
      const __mmask64 mask = bytes == 64 ? ~__mmask64{0} : (__mmask64{1} << bytes) - 1;
      const size_t offset = row * rowBytes_;
      const __m512i from = _mm512_maskz_loadu_epi8(mask, source + offset);
      __m512i bits = _mm512_permutexvar_epi8(at_, from);
      if (shift_ != 0) bits = shifted.apply(bits, _mm512_permutexvar_epi8(before, from));
      bits = Avx512Vector::reverseBitsInBytes(bits);
      if (shift_ != 0) {
        const __m512i old = _mm512_maskz_loadu_epi8(mask, destination + offset);
        bits = _mm512_ternarylogic_epi64(keep_, bits, old, 0xCA);  // keep ? bits : old
      }
      _mm512_mask_storeu_epi8(destination + offset, mask, bits);
    }
  }

 private:
  size_t rowBytes_;
  unsigned shift_;
  size_t rowsPerVector_;
  __m512i at_, keep_;
};

// VerticalFlip: rows shorter than a vector several at a time, longer ones by
// 64-byte vectors each.
void verticalFlipBitsGfni(size_t width, size_t height, const uint8_t* source,
                          uint8_t* destination) {
  if (bitRowBytes(width) < 64)
    ShortBitRowsReverse(width).run(height, source, destination);
  else
    reverseRowsBits<VectorRowReverse<Avx512Vector>, StreamingLines, false>(width, height, source,
                                                                           destination);
}

constexpr DepthKernels gfniBitKernels() {
  DepthKernels kernels = bitKernels<BitTile, VectorRowReverse<Avx512Vector>, StreamingLines>();
  kernels.rotate90 = &quarterTurnBitsGfni<false>;
  kernels.rotate270 = &quarterTurnBitsGfni<true>;
  kernels.verticalFlip = &verticalFlipBitsGfni;
  return kernels;
}

template <size_t PixelBytes, class LineTile, class Tile, class Reverse>
constexpr DepthKernels lineTileKernels() {
  DepthKernels kernels = byteKernels<PixelBytes, Tile, Reverse, StreamingLines>();
  kernels.verticalFlip =
      &flipRowsByLines<std::conditional_t<PixelBytes == 1, ByteLineReverse, TripleLineReverse>>;
  kernels.rotate90 = &quarterTurnLineTiles<PixelBytes, LineTile, StreamingLines, false>;
  kernels.rotate270 = &quarterTurnLineTiles<PixelBytes, LineTile, StreamingLines, true>;
  return kernels;
}

constexpr KernelTable kAvx512 = {
    gfniBitKernels(), lineTileKernels<1, ByteLineTile, ByteTile, VectorRowReverse<Avx512Vector>>(),
    lineTileKernels<3, TripleLineTile, TripleTile, TripleRowReverse64>()};

}  // namespace

const KernelTable& avx512Kernels() {
  return kAvx512;
}

}  // namespace rav::transform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
