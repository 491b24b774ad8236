#pragma once

// Rotate90 and Rotate270 of 1-bit pixels, as templates on the instruction
// set's building blocks:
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
//   Lines:   the streaming stores of StreamingLines.h.
//
// The reference mapping is that of the byte kernels (ByteRowReversal.h), one
// bit per pixel; the padding bits at the end of every destination row keep
// their values, and the source's padding bits never reach the destination.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "BitTables.h"
#include "Streaming.h"

namespace rav::transform {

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

}  // namespace rav::transform
