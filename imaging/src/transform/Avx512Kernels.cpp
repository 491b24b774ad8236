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

// Stores the two 64-bit lanes of 128-bit lane kLane of `columns`, vector
// `index` of the second transposition of staged vector `u` (see GfniBitTile):
// byte p of a staged vector is byte p % 8 of its 64-bit lane p / 8, which
// holds source byte column transposedByte(u, p / 8).
template <int kLane>
inline void storeColumns(__m512i columns, size_t u, size_t index, uint8_t* destination,
                         ptrdiff_t destinationStep) {
  const __m128i pair = _mm512_extracti32x4_epi32(columns, kLane);
  const auto columnOf = [&](size_t lane) {
    const size_t p = transposedByte(index, lane);
    return static_cast<ptrdiff_t>(8 * transposedByte(u, p / 8) + p % 8);
  };
  _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + columnOf(2 * kLane) * destinationStep),
                   pair);
  _mm_storeh_pd(reinterpret_cast<double*>(destination + columnOf(2 * kLane + 1) * destinationStep),
                _mm_castsi128_pd(pair));
}

// 64 lanes of 64 bytes (512 columns). Each group of eight lanes is turned into
// one 8 x 8 bit matrix per byte column, whose columns GFNI picks out: byte k of
// the product is the group's bits of column k, lane 0 in the top bit. A second
// transposition gathers every column's eight group bytes into the 8 bytes it
// writes. Stack: 4 KiB.
struct GfniBitTile {
  static constexpr size_t kRows = 64;
  static constexpr size_t kBytes = 64;
  // Blocks of 512 lanes: each column of a block fills one whole 64-byte line.
  static constexpr size_t kBlockRows = 512;
  static constexpr size_t kBlockBytes = 64;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    alignas(64) uint8_t staged[8][8][64];  // [group][transposed vector][byte]
    const __m512i selectors = _mm512_set1_epi64(static_cast<long long>(kColumnSelectors));
    for (ptrdiff_t group = 0; group < 8; ++group) {
      __m512i rows[8];
      RAV_TRANSFORM_UNROLL
      for (ptrdiff_t m = 0; m < 8; ++m)
        rows[m] = _mm512_loadu_si512(source + (8 * group + m) * sourceStep);
      transposeEightRows(rows);
      RAV_TRANSFORM_UNROLL
      for (int u = 0; u < 8; ++u)
        _mm512_store_si512(staged[group][u], _mm512_gf2p8affine_epi64_epi8(selectors, rows[u], 0));
    }
    for (size_t u = 0; u < 8; ++u) {
      __m512i groups[8];
      RAV_TRANSFORM_UNROLL
      for (int group = 0; group < 8; ++group) groups[group] = _mm512_load_si512(staged[group][u]);
      transposeEightRows(groups);
      RAV_TRANSFORM_UNROLL
      for (size_t index = 0; index < 8; ++index) {
        storeColumns<0>(groups[index], u, index, destination, destinationStep);
        storeColumns<1>(groups[index], u, index, destination, destinationStep);
        storeColumns<2>(groups[index], u, index, destination, destinationStep);
        storeColumns<3>(groups[index], u, index, destination, destinationStep);
      }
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

// VerticalFlip of 8-bit rows of at least 64 pixels, by the destination's
// 64-byte lines rather than row by row, so that narrow rows cost no more than
// wide ones and every line is written whole: a line inside one row is that
// row's pixels reversed, a line across two rows takes the first pixels of one
// row and the last of the next, by one two-source permute. The pixels before
// the first line boundary and after the last lie in the first and last row.
void flipByteRowsByLines(size_t width, size_t height, const uint8_t* source,
                         uint8_t* destination) {
  if (width < 64) {
    reverseRowsBytes<1, ByteRowReverse64, StreamingLines, false>(width, height, source,
                                                                   destination);
    return;
  }
  const size_t total = width * height;
  const bool streaming = streams(total);
  const __m512i backwards = _mm512_load_si512(kBackwards.data());
  const size_t head = unitsToBoundary<1>(destination);
  ByteRowReverse64::reversePart(source, destination, width, 0, head);
  const size_t linesEnd = head + (total - head) / 64 * 64;
  for (size_t row = 0; row < height; ++row) {
    // The lines that begin in this row, the last first: the row is read forwards.
    const size_t rowStart = row * width;
    const size_t first = rowStart <= head ? head : head + (rowStart - head + 63) / 64 * 64;
    const size_t end = rowStart + width < linesEnd ? rowStart + width : linesEnd;
    const uint8_t* from = source + rowStart;
    for (size_t line = end; line > first;) {
      line = first + (line - 1 - first) / 64 * 64;
      const size_t left = width - (line - rowStart);  // pixels of this row from the line on
      __m512i value;
      if (left >= 64) {
        value = _mm512_permutexvar_epi8(backwards, _mm512_loadu_si512(from + left - 64));
      } else {
        // Byte i < left is byte left - 1 - i of this row (loaded from its
        // start); byte i >= left is byte 63 + left - i of the next row's last
        // 64 (the second source).
        const __m512i shifted = _mm512_and_si512(
            _mm512_add_epi8(backwards, _mm512_set1_epi8(static_cast<char>(left))),
            _mm512_set1_epi8(63));
        const __m512i indices = _mm512_mask_blend_epi8(
            ~firstBytes(left), shifted, _mm512_or_si512(shifted, _mm512_set1_epi8(64)));
        value = _mm512_permutex2var_epi8(_mm512_loadu_si512(from), indices,
                                         _mm512_loadu_si512(from + 2 * width - 64));
      }
      if (streaming)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(destination + line), value);
      else
        _mm512_storeu_si512(destination + line, value);
    }
  }
  const size_t line = linesEnd;
  const size_t lastRow = (height - 1) * width;
  ByteRowReverse64::reversePart(source + lastRow, destination + lastRow, width, line - lastRow,
                                width);
  if (streaming) StreamingLines::fence();
}

// The 64-byte tiles where the image has room for them, the AVX2 tiles of 16
// bytes in narrower ones.
template <bool kRotate270>
void quarterTurnBitsGfni(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  if (width / 8 >= GfniBitTile::kBytes && height >= GfniBitTile::kRows)
    quarterTurnBits<GfniBitTile, StreamingLines, kRotate270>(width, height, source, destination);
  else
    quarterTurnBits<BitTile, StreamingLines, kRotate270>(width, height, source, destination);
}

constexpr DepthKernels gfniBitKernels() {
  DepthKernels kernels = bitKernels<GfniBitTile, VectorRowReverse<Avx512Vector>, StreamingLines>();
  kernels.rotate90 = &quarterTurnBitsGfni<false>;
  kernels.rotate270 = &quarterTurnBitsGfni<true>;
  return kernels;
}

template <size_t PixelBytes, class LineTile, class Tile, class Reverse>
constexpr DepthKernels lineTileKernels() {
  DepthKernels kernels = byteKernels<PixelBytes, Tile, Reverse, StreamingLines>();
  if (PixelBytes == 1) kernels.verticalFlip = &flipByteRowsByLines;
  kernels.rotate90 = &quarterTurnLineTiles<PixelBytes, LineTile, StreamingLines, false>;
  kernels.rotate270 = &quarterTurnLineTiles<PixelBytes, LineTile, StreamingLines, true>;
  return kernels;
}

constexpr KernelTable kAvx512 = {
    gfniBitKernels(),
    lineTileKernels<1, ByteLineTile, ByteTile, VectorRowReverse<Avx512Vector>>(),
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
