#pragma once

// Kernels for 1-bit pixels, as templates on the instruction set's building blocks:
//
//   Tile:    static constexpr size_t kRows, kBytes;   (kRows a multiple of 8)
//            and optionally kBlockRows, kBlockBytes (the quarter turns' blocks,
//            256 rows of 32 bytes by default; a tile that is its own block
//            writes the destination rows directly);
//            static void transpose(const uint8_t* source, ptrdiff_t sourceStep,
//                                  uint8_t* destination, ptrdiff_t destinationStep);
//            Reads kRows source rows ("lanes") of kBytes bytes, lane l at
//            source + l * sourceStep. For each of the 8 * kBytes columns x writes
//            kRows / 8 whole bytes at destination + x * destinationStep, in which
//            lane l is bit 7 - l % 8 of byte l / 8. A tile that is its own block
//            has instead
//            static void transposeColumn(const uint8_t* source, ptrdiff_t sourceStep,
//                                        uint8_t* destination,
//                                        ptrdiff_t destinationStep, size_t count);
//            the same for `count` tiles one below the other, tile k's lanes
//            and bytes k * kRows lanes and k * kRows / 8 bytes further.
//   Reverse: static size_t reverse(const uint8_t* source, uint8_t* destination,
//                                  size_t bytes, unsigned shift, UnitRange range,
//                                  bool streaming);
//            For a row of `bytes` bytes whose last byte holds `shift` padding bits,
//            writes destination bytes first .. end-1 (end <= range.last, whole
//            vectors) and returns end. Destination byte k is the bit-reversed
//            byte n = bytes-1-k of the source shifted right by `shift` bits across
//            bytes: (src[n] >> shift) | (src[n-1] << (8 - shift)). The range never
//            holds the merged last byte of a row with padding. With `streaming`
//            it is whole lines (Streaming.h), which the vectors fill exactly and
//            may stream. kBytes: the bytes of one vector (0 for none).
//   Lines:   the streaming stores of StreamingLines.h.
//
// The reference mapping is that of the byte kernels, one bit per pixel; the
// padding bits at the end of every destination row keep their values, and the
// source's padding bits never reach the destination.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "BitTables.h"
#include "Kernels.h"
#include "Streaming.h"

namespace rav::transform {

// An 8 x 8 bit matrix, row m in byte 7 - m (row 0 most significant), column t in
// bit 7 - t of each byte; returns its transpose in the same layout.
inline uint64_t transposeBitMatrix(uint64_t matrix) {
  uint64_t swap = (matrix ^ (matrix >> 7)) & 0x00AA00AA00AA00AAull;
  matrix ^= swap ^ (swap << 7);
  swap = (matrix ^ (matrix >> 14)) & 0x0000CCCC0000CCCCull;
  matrix ^= swap ^ (swap << 14);
  swap = (matrix ^ (matrix >> 28)) & 0x00000000F0F0F0F0ull;
  matrix ^= swap ^ (swap << 28);
  return matrix;
}

// Up to eight rows of one byte each, row m at source + m * step; missing rows are 0.
inline uint64_t gatherBitMatrix(const uint8_t* source, ptrdiff_t step, size_t rows) {
  uint64_t matrix = 0;
  for (size_t m = 0; m < rows; ++m)
    matrix |= static_cast<uint64_t>(source[static_cast<ptrdiff_t>(m) * step]) << (56 - 8 * m);
  return matrix;
}

// Source row of destination pixel j, destination row of source column c.
template <bool kRotate270>
inline size_t quarterTurnSourceRow(size_t height, size_t pixel) {
  return kRotate270 ? height - 1 - pixel : pixel;
}
template <bool kRotate270>
inline size_t quarterTurnTargetRow(size_t width, size_t column) {
  return kRotate270 ? column : width - 1 - column;
}

// Destination bytes [groupBegin, groupEnd) of the destination rows of source bytes
// [byteBegin, byteEnd), one 8 x 8 matrix at a time, with partial matrices at the
// edges: only columns inside the image are written, and a destination byte with
// fewer than 8 pixels is merged so that its padding bits are kept.
template <bool kRotate270>
void quarterTurnBitMatrices(size_t width, size_t height, const uint8_t* source,
                            uint8_t* destination, size_t groupBegin, size_t groupEnd,
                            size_t byteBegin, size_t byteEnd) {
  const size_t sourceRowBytes = bitRowBytes(width);
  const size_t destinationRowBytes = bitRowBytes(height);
  const ptrdiff_t sourceStep =
      kRotate270 ? -static_cast<ptrdiff_t>(sourceRowBytes) : static_cast<ptrdiff_t>(sourceRowBytes);
  const auto move = [&](size_t group, size_t byte) {
    const size_t pixels = height - 8 * group < 8 ? height - 8 * group : 8;
    const size_t columns = width - 8 * byte < 8 ? width - 8 * byte : 8;
    const uint8_t* rows =
        source + quarterTurnSourceRow<kRotate270>(height, 8 * group) * sourceRowBytes + byte;
    const uint64_t matrix = transposeBitMatrix(gatherBitMatrix(rows, sourceStep, pixels));
    for (size_t t = 0; t < columns; ++t) {
      uint8_t* target =
          destination +
          quarterTurnTargetRow<kRotate270>(width, 8 * byte + t) * destinationRowBytes + group;
      const uint8_t value = static_cast<uint8_t>(matrix >> (56 - 8 * t));
      if (pixels == 8)
        *target = value;
      else
        mergeUnderMask(target, value, leadingPixelsMask(pixels));
    }
  };
  // The longer side in the inner loop, as for the byte kernels' edge pixels.
  if (groupEnd - groupBegin < byteEnd - byteBegin) {
    for (size_t byte = byteBegin; byte < byteEnd; ++byte)
      for (size_t group = groupBegin; group < groupEnd; ++group) move(group, byte);
  } else {
    for (size_t group = groupBegin; group < groupEnd; ++group)
      for (size_t byte = byteBegin; byte < byteEnd; ++byte) move(group, byte);
  }
}

// The block of a tile: its own, or 256 rows of 32 bytes.
template <class Tile, class = void>
struct BitBlock {
  static constexpr size_t kRows = 256;
  static constexpr size_t kBytes = 32;
};
template <class Tile>
struct BitBlock<Tile, std::void_t<decltype(Tile::kBlockRows)>> {
  static constexpr size_t kRows = Tile::kBlockRows;
  static constexpr size_t kBytes = Tile::kBlockBytes;
};

// Whether a tile is its own block: it then writes whole pieces of destination
// rows itself, straight into the destination.
template <class Tile>
constexpr bool kTileIsBlock =
    BitBlock<Tile>::kRows == Tile::kRows&& BitBlock<Tile>::kBytes == Tile::kBytes;

// A rectangle of a quarter turn: destination pixels (source rows, in the
// destination's order) [pixelBegin, pixelEnd), source bytes [byteBegin, byteEnd).
// pixelBegin is a multiple of 8; pixelEnd may be the height.
struct BitRegion {
  size_t pixelBegin, pixelEnd, byteBegin, byteEnd;
};

// The part of `region` that whole tiles of Tile cover, from its first corner on,
// and never past the image's last whole byte.
template <class Tile>
BitRegion tiledPart(size_t width, BitRegion region) {
  const size_t wholeBytes = region.byteEnd < width / 8 ? region.byteEnd : width / 8;
  const size_t bytes = wholeBytes > region.byteBegin ? wholeBytes - region.byteBegin : 0;
  return {region.pixelBegin,
          region.pixelBegin + (region.pixelEnd - region.pixelBegin) / Tile::kRows * Tile::kRows,
          region.byteBegin, region.byteBegin + bytes / Tile::kBytes * Tile::kBytes};
}

// Tiles that are their own blocks, each written straight into the destination
// (`part`: further arguments of the tile's transposeColumn). Column after
// column of tiles: the next tile completes the lines of the same destination
// rows.
template <class Tile, bool kRotate270, class... Part>
void quarterTurnBitTiles(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                         BitRegion tiles, Part... part) {
  const ptrdiff_t sourceRowBytes = static_cast<ptrdiff_t>(bitRowBytes(width));
  const ptrdiff_t destinationRowBytes = static_cast<ptrdiff_t>(bitRowBytes(height));
  if (tiles.pixelEnd == tiles.pixelBegin) return;
  const size_t pixel = tiles.pixelBegin;
  for (size_t byte = tiles.byteBegin; byte < tiles.byteEnd; byte += Tile::kBytes) {
    uint8_t* rows =
        destination + quarterTurnTargetRow<kRotate270>(width, 8 * byte) * destinationRowBytes;
    Tile::transposeColumn(
        source + quarterTurnSourceRow<kRotate270>(height, pixel) * sourceRowBytes + byte,
        kRotate270 ? -sourceRowBytes : sourceRowBytes, rows + pixel / 8,
        kRotate270 ? destinationRowBytes : -destinationRowBytes,
        (tiles.pixelEnd - pixel) / Tile::kRows, part...);
  }
}

// Tiles visited in blocks (by default 256 destination pixels by 256 source
// columns). The tiles of a block write into a stack copy of the block's pieces
// of destination rows, which is then copied out piece by piece: with
// power-of-two row strides the destination rows would compete for a few cache
// sets and be evicted between the tiles that fill them.
template <class Tile, class Lines, bool kRotate270>
void quarterTurnBitBlocks(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                          BitRegion tiles) {
  constexpr size_t kBlockRows = BitBlock<Tile>::kRows;
  constexpr size_t kBlockBytes = BitBlock<Tile>::kBytes;
  constexpr size_t kPieceBytes = kBlockRows / 8;
  static_assert(kBlockRows % Tile::kRows == 0 && kBlockBytes % Tile::kBytes == 0);
  const ptrdiff_t sourceRowBytes = static_cast<ptrdiff_t>(bitRowBytes(width));
  const size_t destinationRowBytes = bitRowBytes(height);
  const bool streaming = streams(destinationRowBytes * width);
  alignas(64) uint8_t pieces[8 * kBlockBytes * kPieceBytes];

  for (size_t blockPixel = tiles.pixelBegin; blockPixel < tiles.pixelEnd;
       blockPixel += kBlockRows) {
    const size_t blockPixelEnd =
        blockPixel + kBlockRows < tiles.pixelEnd ? blockPixel + kBlockRows : tiles.pixelEnd;
    for (size_t blockByte = tiles.byteBegin; blockByte < tiles.byteEnd; blockByte += kBlockBytes) {
      const size_t blockByteEnd =
          blockByte + kBlockBytes < tiles.byteEnd ? blockByte + kBlockBytes : tiles.byteEnd;
      for (size_t pixel = blockPixel; pixel < blockPixelEnd; pixel += Tile::kRows) {
        const uint8_t* rows =
            source + quarterTurnSourceRow<kRotate270>(height, pixel) * sourceRowBytes;
        for (size_t byte = blockByte; byte < blockByteEnd; byte += Tile::kBytes)
          Tile::transpose(rows + byte, kRotate270 ? -sourceRowBytes : sourceRowBytes,
                          pieces + 8 * (byte - blockByte) * kPieceBytes + (pixel - blockPixel) / 8,
                          kPieceBytes);
      }
      const size_t pieceBytes = (blockPixelEnd - blockPixel) / 8;
      for (size_t column = 0; column < 8 * (blockByteEnd - blockByte); ++column) {
        uint8_t* to =
            destination +
            quarterTurnTargetRow<kRotate270>(width, 8 * blockByte + column) * destinationRowBytes +
            blockPixel / 8;
        const uint8_t* piece = pieces + column * kPieceBytes;
        // Whole pieces of a fixed size copy as a few vectors; only those that
        // start on a line can stream whole lines.
        if (pieceBytes != kPieceBytes)
          std::memcpy(to, piece, pieceBytes);
        else if (streaming && reinterpret_cast<uintptr_t>(to) % kLineBytes == 0)
          Lines::stream(to, piece, kPieceBytes);
        else
          std::memcpy(to, piece, kPieceBytes);
      }
    }
  }
  if (streaming) Lines::fence();
}

// Rotate90 / Rotate270 of one region: destination pixel j of row i comes from
// source row j (Rotate90) or H-1-j (Rotate270) of column W-1-i (Rotate90) or i
// (Rotate270). Whole tiles from the region's first corner on, 8 x 8 matrices in
// the strips at its far edges.
template <class Tile, class Lines, bool kRotate270>
void quarterTurnBitRegion(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                          BitRegion region) {
  const BitRegion tiles = tiledPart<Tile>(width, region);
  if constexpr (kTileIsBlock<Tile>)
    quarterTurnBitTiles<Tile, kRotate270>(width, height, source, destination, tiles);
  else
    quarterTurnBitBlocks<Tile, Lines, kRotate270>(width, height, source, destination, tiles);
  const size_t groupBegin = region.pixelBegin / 8;
  const size_t tiledGroupEnd = tiles.pixelEnd / 8;
  const size_t groupEnd = bitRowBytes(region.pixelEnd);
  quarterTurnBitMatrices<kRotate270>(width, height, source, destination, groupBegin, tiledGroupEnd,
                                     tiles.byteEnd, region.byteEnd);
  quarterTurnBitMatrices<kRotate270>(width, height, source, destination, tiledGroupEnd, groupEnd,
                                     region.byteBegin, region.byteEnd);
}

// A quarter turn of the whole image by one tile.
template <class Tile, class Lines, bool kRotate270>
void quarterTurnBits(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  quarterTurnBitRegion<Tile, Lines, kRotate270>(width, height, source, destination,
                                                {0, height, 0, bitRowBytes(width)});
}

// Destination bytes [begin, end) of a reversed row (see Reverse above), eight at
// a time as one big-endian word, then one at a time; none of them is the merged
// last byte.
inline void reverseBitBytes(const uint8_t* from, uint8_t* to, size_t rowBytes, unsigned shift,
                            size_t begin, size_t end) {
  size_t byte = begin;
  for (; byte + 8 <= end; byte += 8) {
    // Destination bytes byte .. byte + 7 are the bit-reversed bytes of the
    // shifted word, lowest first.
    const uint8_t* word = from + (rowBytes - 8 - byte);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | word[i];
    if (shift != 0) bits = bits >> shift | static_cast<uint64_t>(word[-1]) << (64 - shift);
    bits = reverseBitsInEachByte(bits);
    for (int i = 0; i < 8; ++i) to[byte + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  for (; byte < end; ++byte) {
    const size_t index = rowBytes - 1 - byte;
    unsigned shifted = from[index] >> shift;
    if (shift != 0) shifted |= (from[index - 1] << (8 - shift)) & 0xFFu;
    to[byte] = kReversedBits[shifted];
  }
}

// Destination rows whose lines are written in one order while the rows follow
// each other in the other (VerticalFlip writes each row backwards, HorizontalFlip
// writes the rows bottom up) defeat the hardware's prefetchers once a row spans
// many lines, and every store then waits for its line. Unless streamed stores
// write them (a prefetched line would have to be flushed), such rows are fetched
// about 4 KiB ahead: this returns how many rows ahead, or `rows` for none.
constexpr size_t kPrefetchedRowBytes = 1024;
constexpr size_t kRowPrefetchBytes = 4096;

inline size_t rowsToPrefetchAhead(size_t rowBytes, size_t rows, bool streaming) {
  if (streaming || rowBytes < kPrefetchedRowBytes) return rows;
  return rowBytes >= kRowPrefetchBytes ? 1 : kRowPrefetchBytes / rowBytes;
}

template <class Lines>
void prefetchRow(const uint8_t* row, size_t rowBytes) {
  for (size_t line = 0; line < rowBytes; line += kLineBytes) Lines::prefetch(row + line);
}

// VerticalFlip (rows in place) and Rotate180 (rows in reverse order): each row's
// bits reversed. Reversing the row's bytes and the bits in each byte puts the
// source's padding bits first; shifting by their count drops them, and the last
// destination byte is merged under the mask of its pixels. Rotate180 of rows
// without padding reverses all rows as one: narrow rows cost no more than wide
// ones.
template <class Reverse, class Lines, bool kReverseRowOrder>
void reverseRowsBits(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const bool asOneRow = kReverseRowOrder && width % 8 == 0;
  const size_t rowBytes = bitRowBytes(width) * (asOneRow ? height : 1);
  const size_t rows = asOneRow ? 1 : height;
  const unsigned shift = static_cast<unsigned>(8 * bitRowBytes(width) - width);
  const bool streaming = streams(rowBytes * rows);
  const size_t ahead = kReverseRowOrder ? rows : rowsToPrefetchAhead(rowBytes, rows, streaming);
  // With a shift every byte also needs the one before it, which the first source
  // byte (the last destination byte) does not have.
  const size_t wholeBytes = shift == 0 ? rowBytes : rowBytes - 1;
  for (size_t row = 0; row < rows; ++row) {
    const uint8_t* from = source + row * rowBytes;
    uint8_t* to = destination + (kReverseRowOrder ? rows - 1 - row : row) * rowBytes;
    if (row + ahead < rows) prefetchRow<Lines>(to + ahead * rowBytes, rowBytes);
    const UnitRange range = streamedRange<1>(to, wholeBytes, streaming);
    const size_t end = Reverse::reverse(from, to, rowBytes, shift, range, streaming);
    reverseBitBytes(from, to, rowBytes, shift, 0, range.first);
    // Without streaming, the bytes after the whole vectors are one more vector
    // ending at the last whole byte, which rewrites some bytes with the same
    // values: a row's tail then costs no more than a vector.
    if (Reverse::kBytes > 0 && !streaming && end < wholeBytes && wholeBytes >= Reverse::kBytes)
      Reverse::reverse(from, to, rowBytes, shift, {wholeBytes - Reverse::kBytes, wholeBytes},
                       false);
    else
      reverseBitBytes(from, to, rowBytes, shift, end, wholeBytes);
    if (shift != 0)
      mergeUnderMask(to + wholeBytes, kReversedBits[from[0] >> shift],
                     leadingPixelsMask(8 - shift));
  }
  if (streaming) Lines::fence();
}

// Copies of a row's whole bytes for HorizontalFlip: by memcpy; as two moves of
// kBytes each, bytes [0, kBytes) and [bytes - kBytes, bytes), for runs of
// kBytes to 2 * kBytes bytes; streamed by Lines.
struct WholeCopy {
  void operator()(uint8_t* to, const uint8_t* from, size_t bytes) const {
    std::memcpy(to, from, bytes);
  }
};
template <size_t kBytes>
struct OverlappingCopy {
  void operator()(uint8_t* to, const uint8_t* from, size_t bytes) const {
    std::memcpy(to, from, kBytes);
    std::memcpy(to + bytes - kBytes, from + bytes - kBytes, kBytes);
  }
};
template <class Lines>
struct StreamedCopy {
  void operator()(uint8_t* to, const uint8_t* from, size_t bytes) const {
    Lines::stream(to, from, bytes);
  }
};

// HorizontalFlip with each row's whole bytes copied by `copy` into the mirrored
// row, its last partial byte merged so that the destination's padding bits are
// kept.
template <class Lines, class Copy>
void copyRowsReversed(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                      Copy copy) {
  const size_t rowBytes = bitRowBytes(width);
  const size_t wholeBytes = width / 8;
  const size_t lastPixels = width % 8;
  const size_t ahead = rowsToPrefetchAhead(rowBytes, height, streams(rowBytes * height));
  for (size_t row = 0; row < height; ++row) {
    const uint8_t* from = source + row * rowBytes;
    uint8_t* to = destination + (height - 1 - row) * rowBytes;
    if (row + ahead < height) prefetchRow<Lines>(to - ahead * rowBytes, rowBytes);
    copy(to, from, wholeBytes);
    if (lastPixels != 0)
      mergeUnderMask(to + wholeBytes, from[wholeBytes], leadingPixelsMask(lastPixels));
  }
}

// HorizontalFlip. Rows of 4 to 64 whole bytes are copied as two moves of a
// fixed size each, chosen once: for narrow rows a call of memcpy per row would
// cost more than the copy.
template <class Lines>
void reverseRowOrderBits(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const size_t wholeBytes = width / 8;
  if (streams(bitRowBytes(width) * height)) {
    copyRowsReversed<Lines>(width, height, source, destination, StreamedCopy<Lines>{});
    Lines::fence();
  } else if (wholeBytes > 64 || wholeBytes < 4) {
    copyRowsReversed<Lines>(width, height, source, destination, WholeCopy{});
  } else if (wholeBytes >= 32) {
    copyRowsReversed<Lines>(width, height, source, destination, OverlappingCopy<32>{});
  } else if (wholeBytes >= 16) {
    copyRowsReversed<Lines>(width, height, source, destination, OverlappingCopy<16>{});
  } else if (wholeBytes >= 8) {
    copyRowsReversed<Lines>(width, height, source, destination, OverlappingCopy<8>{});
  } else {
    copyRowsReversed<Lines>(width, height, source, destination, OverlappingCopy<4>{});
  }
}

// The five 1-bit kernels of one instruction set.
template <class Tile, class Reverse, class Lines>
constexpr DepthKernels bitKernels() {
  return {&quarterTurnBits<Tile, Lines, false>, &reverseRowsBits<Reverse, Lines, true>,
          &quarterTurnBits<Tile, Lines, true>, &reverseRowsBits<Reverse, Lines, false>,
          &reverseRowOrderBits<Lines>};
}

}  // namespace rav::transform
