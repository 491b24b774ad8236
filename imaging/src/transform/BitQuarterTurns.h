#pragma once

// Rotate90 and Rotate270 of 1-bit pixels, as templates on the instruction
// set's building blocks:
//
//   Tile:    static constexpr size_t kRows, kBytes;   (kRows a multiple of 8)
//            and optionally kBlockRows, kBlockBytes (the quarter turns' blocks,
//            256 rows of 32 bytes by default; a tile that is its own block
//            writes the destination rows directly, through quarterTurnBitTiles
//            from its set's own code), and optionally Edge, a smaller tile for
//            regions that hold none of this one's;
//            static void transpose(const uint8_t* source, ptrdiff_t sourceStep,
//                                  uint8_t* destination, ptrdiff_t destinationStep);
//            Reads kRows source rows ("lanes") of kBytes bytes, lane l at
//            source + l * sourceStep. For each of the 8 * kBytes columns x writes
//            kRows / 8 whole bytes at destination + x * destinationStep, in which
//            lane l is bit 7 - l % 8 of byte l / 8 (the bytes that it writes
//            may hold other values until it returns). A tile that is its own block
//            has instead
//            static void transposeColumn(const uint8_t* source, ptrdiff_t sourceStep,
//                                        uint8_t* destination,
//                                        ptrdiff_t destinationStep, size_t count);
//            the same for `count` tiles one below the other, tile k's lanes
//            and bytes k * kRows lanes and k * kRows / 8 bytes further. A tile
//            may also have
//            static void transposeThrough(const uint8_t* source, ptrdiff_t sourceStep,
//                                         uint8_t* scratch, ptrdiff_t scratchStep,
//                                         uint8_t* destination, ptrdiff_t destinationStep);
//            the same as transpose, working through `scratch` (kRows / 8 bytes
//            per column, scratchStep apart) and writing each destination byte
//            once, with its value: it then writes destination rows that do
//            not share cache sets directly.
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

// A rectangle of a quarter turn: destination pixels (source rows, in the
// destination's order) [pixelBegin, pixelEnd), source bytes [byteBegin, byteEnd).
// pixelBegin is a multiple of 8; pixelEnd may be the height.
struct BitRegion {
  size_t pixelBegin, pixelEnd, byteBegin, byteEnd;
};

// The whole destination bytes of `region` (its whole groups of 8 pixels) and
// its source bytes of 8 pixels each.
inline BitRegion wholePart(size_t width, BitRegion region) {
  const size_t wholeBytes = region.byteEnd < width / 8 ? region.byteEnd : width / 8;
  return {region.pixelBegin, region.pixelBegin + (region.pixelEnd - region.pixelBegin) / 8 * 8,
          region.byteBegin, wholeBytes > region.byteBegin ? wholeBytes : region.byteBegin};
}

// Whether `region` holds at least one whole tile of Tile.
template <class Tile>
bool holdsTile(BitRegion region) {
  return region.pixelEnd - region.pixelBegin >= Tile::kRows &&
         region.byteEnd - region.byteBegin >= Tile::kBytes;
}

// Calls visit(first, last) for steps of `step` units through [begin, end), the
// last one ending at end; a last one shorter than `least` (end - begin >= least)
// starts `least` units before end instead, over part of the one before, whose
// units it writes again with the same values.
template <class Visit>
void forEachStep(size_t begin, size_t end, size_t step, size_t least, Visit visit) {
  for (size_t at = begin; at < end; at += step) {
    const size_t last = end - at < step ? end : at + step;
    visit(last - at < least ? last - least : at, last);
  }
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

// Copies `bytes` bytes by moves of 16 (the last one ending at the end, over
// part of the one before), or by one call where fewer.
inline void copyPiece(uint8_t* to, const uint8_t* from, size_t bytes) {
  constexpr size_t kMoveBytes = 16;
  if (bytes < kMoveBytes) {
    std::memcpy(to, from, bytes);
    return;
  }
  forEachStep(0, bytes, kMoveBytes, kMoveBytes,
              [&](size_t first, size_t) { std::memcpy(to + first, from + first, kMoveBytes); });
}

// Tiles visited in blocks (by default 256 destination pixels by 256 source
// columns), which cover `tiles` (at least one tile) whole: the last block and
// the last tile of a block along each side start a tile or a block before the
// end, over part of the one before. The tiles of a block write into a stack
// copy of the block's pieces of destination rows, which is then copied out
// piece by piece: with power-of-two row strides the destination rows would
// compete for a few cache sets and be evicted between the tiles that fill them.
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

  const auto turnBlock = [&](size_t blockPixel, size_t blockPixelEnd, size_t blockByte,
                             size_t blockByteEnd) {
    forEachStep(blockPixel, blockPixelEnd, Tile::kRows, Tile::kRows, [&](size_t pixel, size_t) {
      const uint8_t* rows =
          source + quarterTurnSourceRow<kRotate270>(height, pixel) * sourceRowBytes;
      forEachStep(blockByte, blockByteEnd, Tile::kBytes, Tile::kBytes, [&](size_t byte, size_t) {
        Tile::transpose(rows + byte, kRotate270 ? -sourceRowBytes : sourceRowBytes,
                        pieces + 8 * (byte - blockByte) * kPieceBytes + (pixel - blockPixel) / 8,
                        kPieceBytes);
      });
    });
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
        copyPiece(to, piece, pieceBytes);
      else if (streaming && reinterpret_cast<uintptr_t>(to) % kLineBytes == 0)
        Lines::stream(to, piece, kPieceBytes);
      else
        std::memcpy(to, piece, kPieceBytes);
    }
  };
  const auto turnBand = [&](size_t blockPixel, size_t blockPixelEnd) {
    forEachStep(tiles.byteBegin, tiles.byteEnd, kBlockBytes, Tile::kBytes,
                [&](size_t blockByte, size_t blockByteEnd) {
                  turnBlock(blockPixel, blockPixelEnd, blockByte, blockByteEnd);
                });
  };
  forEachStep(tiles.pixelBegin, tiles.pixelEnd, kBlockRows, Tile::kRows, turnBand);
  if (streaming) Lines::fence();
}

// Whether a tile can turn through a scratch copy of its own (transposeThrough)
// into the destination rows directly.
template <class Tile, class = void>
constexpr bool kTurnsThrough = false;
template <class Tile>
constexpr bool kTurnsThrough<Tile, std::void_t<decltype(&Tile::transposeThrough)>> = true;

// Tiles that cover `tiles` whole (at least one), written straight into the
// destination rows through a scratch copy of one tile: in bands of source
// rows that the caches keep while the columns of tiles cross them, the tiles of
// a column one after the other, so that they complete the lines of the same
// destination rows.
template <class Tile, bool kRotate270>
void quarterTurnBitTilesThrough(size_t width, size_t height, const uint8_t* source,
                                uint8_t* destination, BitRegion tiles) {
  constexpr size_t kBandRows = 2048;
  const ptrdiff_t sourceRowBytes = static_cast<ptrdiff_t>(bitRowBytes(width));
  const ptrdiff_t destinationRowBytes = static_cast<ptrdiff_t>(bitRowBytes(height));
  alignas(64) uint8_t scratch[Tile::kRows * Tile::kBytes];
  forEachStep(
      tiles.pixelBegin, tiles.pixelEnd, kBandRows, Tile::kRows,
      [&](size_t bandPixel, size_t bandPixelEnd) {
        forEachStep(
            tiles.byteBegin, tiles.byteEnd, Tile::kBytes, Tile::kBytes, [&](size_t byte, size_t) {
              uint8_t* rows = destination + quarterTurnTargetRow<kRotate270>(width, 8 * byte) *
                                                destinationRowBytes;
              forEachStep(
                  bandPixel, bandPixelEnd, Tile::kRows, Tile::kRows, [&](size_t pixel, size_t) {
                    Tile::transposeThrough(
                        source + quarterTurnSourceRow<kRotate270>(height, pixel) * sourceRowBytes +
                            byte,
                        kRotate270 ? -sourceRowBytes : sourceRowBytes, scratch, Tile::kRows / 8,
                        rows + pixel / 8, kRotate270 ? destinationRowBytes : -destinationRowBytes);
                  });
            });
      });
}

// Whole tiles over `tiles`: straight into destination rows that do not share
// cache sets where the tile can, in blocks otherwise.
template <class Tile, class Lines, bool kRotate270>
void quarterTurnBitWholeTiles(size_t width, size_t height, const uint8_t* source,
                              uint8_t* destination, BitRegion tiles) {
  if constexpr (kTurnsThrough<Tile>) {
    if (!rowsShareCacheSets(bitRowBytes(height), kBitTileSetPeriod)) {
      quarterTurnBitTilesThrough<Tile, kRotate270>(width, height, source, destination, tiles);
      return;
    }
  }
  quarterTurnBitBlocks<Tile, Lines, kRotate270>(width, height, source, destination, tiles);
}

// Whether a tile names a smaller one (Edge) for regions that hold none of its own.
template <class Tile, class = void>
constexpr bool kHasEdgeTile = false;
template <class Tile>
constexpr bool kHasEdgeTile<Tile, std::void_t<typename Tile::Edge>> = true;

// Rotate90 / Rotate270 of one region: destination pixel j of row i comes from
// source row j (Rotate90) or H-1-j (Rotate270) of column W-1-i (Rotate90) or i
// (Rotate270). Tiles over its whole bytes and whole groups of 8 pixels, 8 x 8
// matrices in the strips of partial bytes at its far edges; a region too small
// for one tile goes to the tile's Edge tile, or else to matrices, and so do the
// rows below the last whole tile of a tile with an Edge tile.
template <class Tile, class Lines, bool kRotate270>
void quarterTurnBitRegion(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                          BitRegion region) {
  const BitRegion whole = wholePart(width, region);
  if (!holdsTile<Tile>(whole)) {
    if constexpr (kHasEdgeTile<Tile>) {
      quarterTurnBitRegion<typename Tile::Edge, Lines, kRotate270>(width, height, source,
                                                                   destination, region);
    } else {
      quarterTurnBitMatrices<kRotate270>(width, height, source, destination, region.pixelBegin / 8,
                                         bitRowBytes(region.pixelEnd), region.byteBegin,
                                         region.byteEnd);
    }
    return;
  }
  if constexpr (kHasEdgeTile<Tile>) {
    // Whole tiles down to the last one that fits, the Edge tile's below them
    // (from one of its tiles above the end, where fewer rows are left).
    const size_t tiledEnd =
        whole.pixelBegin + (whole.pixelEnd - whole.pixelBegin) / Tile::kRows * Tile::kRows;
    if (tiledEnd < region.pixelEnd) {
      const size_t left = whole.pixelEnd - tiledEnd;
      const size_t edgeBegin =
          left > 0 && left < Tile::Edge::kRows ? whole.pixelEnd - Tile::Edge::kRows : tiledEnd;
      quarterTurnBitRegion<Tile, Lines, kRotate270>(
          width, height, source, destination,
          {region.pixelBegin, tiledEnd, region.byteBegin, region.byteEnd});
      quarterTurnBitRegion<typename Tile::Edge, Lines, kRotate270>(
          width, height, source, destination,
          {edgeBegin, region.pixelEnd, region.byteBegin, region.byteEnd});
      return;
    }
  }
  quarterTurnBitWholeTiles<Tile, Lines, kRotate270>(width, height, source, destination, whole);
  const size_t groupBegin = region.pixelBegin / 8;
  const size_t wholeGroupEnd = whole.pixelEnd / 8;
  const size_t groupEnd = bitRowBytes(region.pixelEnd);
  quarterTurnBitMatrices<kRotate270>(width, height, source, destination, groupBegin, wholeGroupEnd,
                                     whole.byteEnd, region.byteEnd);
  quarterTurnBitMatrices<kRotate270>(width, height, source, destination, wholeGroupEnd, groupEnd,
                                     region.byteBegin, region.byteEnd);
}

// A quarter turn of the whole image by one tile.
template <class Tile, class Lines, bool kRotate270>
void quarterTurnBits(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  quarterTurnBitRegion<Tile, Lines, kRotate270>(width, height, source, destination,
                                                {0, height, 0, bitRowBytes(width)});
}

}  // namespace rav::transform
