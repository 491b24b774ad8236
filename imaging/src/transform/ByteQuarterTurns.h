#pragma once

// Rotate90 and Rotate270 of pixels of whole bytes (8 and 24 bpp), as templates
// on the pixel's byte size and on the instruction set's building blocks:
//
//   Tile:    static constexpr size_t kRows, kColumns;
//            static void transpose(const uint8_t* source, ptrdiff_t sourceStep,
//                                  uint8_t* destination, ptrdiff_t destinationStep);
//            Reads kRows rows of kColumns pixels, row l at source + l * sourceStep,
//            and writes tile column k as kRows consecutive pixels at
//            destination + k * destinationStep.
//   Lines:   the copies, streaming stores and prefetches of StreamingLines.h.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ByteRowReversal.h"
#include "Streaming.h"

namespace rav::transform {

// Source (r, c) -> destination row c (Rotate270) or W-1-c (Rotate90),
// column H-1-r (Rotate270) or r (Rotate90).
template <size_t PixelBytes, bool kRotate270>
inline uint8_t* quarterTurnTarget(size_t width, size_t height, size_t row, size_t column,
                                  uint8_t* destination) {
  const size_t targetRow = kRotate270 ? column : width - 1 - column;
  const size_t targetColumn = kRotate270 ? height - 1 - row : row;
  return destination + (targetRow * height + targetColumn) * PixelBytes;
}

// A rectangle of source pixels: rows [rowBegin, rowEnd), columns [columnBegin, columnEnd).
struct Region {
  size_t rowBegin, rowEnd, columnBegin, columnEnd;
};

// One pixel at a time, along the region's longer side in the inner loop: a
// strip a few rows high is walked column by column, so that each destination
// row receives its few pixels at once instead of one per pass over the strip.
template <size_t PixelBytes, bool kRotate270>
void quarterTurnPixels(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                       Region region) {
  const auto move = [&](size_t row, size_t column) {
    copyPixel<PixelBytes>(
        source + (row * width + column) * PixelBytes,
        quarterTurnTarget<PixelBytes, kRotate270>(width, height, row, column, destination));
  };
  if (region.rowEnd - region.rowBegin < region.columnEnd - region.columnBegin) {
    for (size_t column = region.columnBegin; column < region.columnEnd; ++column)
      for (size_t row = region.rowBegin; row < region.rowEnd; ++row) move(row, column);
  } else {
    for (size_t row = region.rowBegin; row < region.rowEnd; ++row)
      for (size_t column = region.columnBegin; column < region.columnEnd; ++column)
        move(row, column);
  }
}

// Whole tiles read straight from the source where they fit in the region, the
// pixels at its right and bottom edges one at a time.
template <size_t PixelBytes, class Tile, bool kRotate270>
void quarterTurnTiles(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                      Region region) {
  const ptrdiff_t sourceRowBytes = static_cast<ptrdiff_t>(width * PixelBytes);
  const ptrdiff_t destinationRowBytes = static_cast<ptrdiff_t>(height * PixelBytes);
  const size_t tiledRowEnd = region.rowEnd - (region.rowEnd - region.rowBegin) % Tile::kRows;
  const size_t tiledColumnEnd =
      region.columnEnd - (region.columnEnd - region.columnBegin) % Tile::kColumns;
  for (size_t row = region.rowBegin; row < tiledRowEnd; row += Tile::kRows) {
    for (size_t column = region.columnBegin; column < tiledColumnEnd; column += Tile::kColumns) {
      // Tile rows are loaded in the order of the destination columns they fill:
      // top down for Rotate90, bottom up for Rotate270.
      const size_t firstRow = kRotate270 ? row + Tile::kRows - 1 : row;
      Tile::transpose(
          source + (firstRow * width + column) * PixelBytes,
          kRotate270 ? -sourceRowBytes : sourceRowBytes,
          quarterTurnTarget<PixelBytes, kRotate270>(width, height, firstRow, column, destination),
          kRotate270 ? destinationRowBytes : -destinationRowBytes);
    }
  }
  quarterTurnPixels<PixelBytes, kRotate270>(
      width, height, source, destination,
      {region.rowBegin, region.rowEnd, tiledColumnEnd, region.columnEnd});
  quarterTurnPixels<PixelBytes, kRotate270>(
      width, height, source, destination,
      {tiledRowEnd, region.rowEnd, region.columnBegin, tiledColumnEnd});
}

// The block sizes of the quarter turns, in source rows and columns: each block
// reads runs of kColumns pixels from kRows source rows and writes runs of kRows
// pixels to kColumns destination rows, long enough for the memory to stream.
template <size_t PixelBytes>
struct QuarterTurnBlock {
  static constexpr size_t kRows = PixelBytes == 1 ? 256 : 64;
  static constexpr size_t kColumns = 128;
};

// Whether a tile reads its rows from a stack copy of them (see quarterTurnBlock).
template <class Tile>
constexpr bool readsStaged() {
  return Tile::kRows > 8;
}

// Destination rows of a multiple of this many bytes fall into 8 of the 64
// cache sets or fewer, where the lines of a block's 128 pieces would evict each
// other unless the block writes them whole.
constexpr size_t kBlockSetPeriod = 512;

// One block: its tiles are transposed into a stack buffer that holds the block's
// piece of kColumns destination rows, and each piece is then written in one go.
// With power-of-two row strides all rows of a tile compete for one cache set;
// a tile of more rows than a set has ways (8) would keep evicting the lines it
// still needs, so such tiles read each band of rows from a stack copy, while the
// next band (or the next block's first band) is prefetched. Both turns read the
// bands top down, as the hardware prefetches best; Rotate270 turns each tile
// from its bottom row up into the mirrored place of the pieces, which then hold
// their pixels in the order of the destination rows.
template <size_t PixelBytes, class Tile, class Lines, bool kRotate270, class Block>
void quarterTurnBlock(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                      size_t row, size_t column, const uint8_t* nextBlock, bool streaming) {
  static_assert(Block::kRows % Tile::kRows == 0 && Block::kColumns % Tile::kColumns == 0);
  constexpr size_t kPieceBytes = Block::kRows * PixelBytes;
  constexpr size_t kRunBytes = Block::kColumns * PixelBytes;
  constexpr bool kStaged = readsStaged<Tile>();
  alignas(64) uint8_t turned[Block::kColumns * kPieceBytes];
  alignas(64) uint8_t band[kStaged ? Tile::kRows * kRunBytes : 1];
  const ptrdiff_t rowStep = static_cast<ptrdiff_t>(width * PixelBytes);
  const uint8_t* bandStart = source + (row * width + column) * PixelBytes;
  // The tile of band rows [l, l + Tile::kRows) at run pixel k, from the band's
  // rows at tileRow, `step` apart.
  const auto turn = [&](const uint8_t* tileRow, ptrdiff_t step, size_t l, size_t k) {
    const ptrdiff_t lastRow = static_cast<ptrdiff_t>(Tile::kRows - 1);
    const size_t first = kRotate270 ? Block::kRows - Tile::kRows - l : l;
    Tile::transpose(tileRow + (kRotate270 ? lastRow * step : 0) + k * PixelBytes,
                    kRotate270 ? -step : step, turned + first * PixelBytes + k * kPieceBytes,
                    kPieceBytes);
  };
  for (size_t l = 0; l < Block::kRows; l += Tile::kRows) {
    const uint8_t* nextBand = l + Tile::kRows < Block::kRows
                                  ? bandStart + static_cast<ptrdiff_t>(Tile::kRows) * rowStep
                                  : nextBlock;
    if (kStaged) {
      Lines::copyRows(band, static_cast<ptrdiff_t>(kRunBytes), bandStart, rowStep, Tile::kRows,
                      kRunBytes, nextBand);
      for (size_t k = 0; k < Block::kColumns; k += Tile::kColumns)
        turn(band, static_cast<ptrdiff_t>(kRunBytes), l, k);
    } else {
      for (size_t k = 0; k < Block::kColumns; k += Tile::kColumns) turn(bandStart, rowStep, l, k);
    }
    bandStart = nextBand;
  }
  // The first pixel of each destination piece: from the block's first row for
  // Rotate90, its last for Rotate270. Pieces stored into the caches are written
  // in rising addresses (for Rotate90 from the last column on), the order in
  // which the hardware fetches their lines ahead; streamed pieces need no lines
  // fetched and follow the columns.
  const size_t pieceRow = kRotate270 ? row + Block::kRows - 1 : row;
  const bool lastColumnFirst = !kRotate270 && !streaming;
  const size_t firstPiece = lastColumnFirst ? Block::kColumns - 1 : 0;
  const ptrdiff_t pieceStep = lastColumnFirst ? -1 : 1;
  for (size_t i = 0; i < Block::kColumns; ++i) {
    const size_t k = firstPiece + static_cast<size_t>(pieceStep * static_cast<ptrdiff_t>(i));
    uint8_t* to =
        quarterTurnTarget<PixelBytes, kRotate270>(width, height, pieceRow, column + k, destination);
    const uint8_t* piece = turned + k * kPieceBytes;
    if (streaming)
      Lines::stream(to, piece, kPieceBytes);
    else
      Lines::copy(to, piece, kPieceBytes);
  }
}

// Rotate90 / Rotate270: whole blocks placed so that their source runs and
// destination pieces start on line boundaries (all of them when the rows are a
// multiple of 64 bytes long); then tiles and pixels in the strips around them.
// A block's destination pieces stay in the caches while it is moved, so unless
// they are streamed (or their rows compete for a few cache sets), tiles that
// read straight from the source also write straight to the destination,
// without the copy through the stack.
template <size_t PixelBytes, class Tile, class Lines, bool kRotate270,
          class Block = QuarterTurnBlock<PixelBytes>>
void quarterTurnBytes(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const size_t sourceOffset = unitsToBoundary<PixelBytes>(source);
  const size_t columnBegin = sourceOffset < width ? sourceOffset : width;
  const size_t columnEnd = columnBegin + (width - columnBegin) / Block::kColumns * Block::kColumns;
  // Destination columns [aligned, aligned + blocked) are source rows [rowBegin, rowEnd).
  const size_t destinationOffset = unitsToBoundary<PixelBytes>(destination);
  const size_t aligned = destinationOffset < height ? destinationOffset : height;
  const size_t blocked = (height - aligned) / Block::kRows * Block::kRows;
  const size_t rowBegin = kRotate270 ? height - aligned - blocked : aligned;
  const size_t rowEnd = rowBegin + blocked;

  const bool streaming = streams(width * height * PixelBytes);
  if (!streaming && !readsStaged<Tile>() &&
      !rowsShareCacheSets(height * PixelBytes, kBlockSetPeriod)) {
    // Regions of the default block's size (the staged Block may be narrower).
    using Direct = QuarterTurnBlock<PixelBytes>;
    for (size_t row = rowBegin; row < rowEnd; row += Direct::kRows)
      for (size_t column = columnBegin; column < columnEnd; column += Direct::kColumns)
        quarterTurnTiles<PixelBytes, Tile, kRotate270>(
            width, height, source, destination,
            {row, std::min(row + Direct::kRows, rowEnd), column,
             std::min(column + Direct::kColumns, columnEnd)});
  } else {
    for (size_t row = rowBegin; row < rowEnd; row += Block::kRows) {
      for (size_t column = columnBegin; column < columnEnd; column += Block::kColumns) {
        const size_t nextColumn = column + Block::kColumns;
        const uint8_t* nextBlock =
            nextColumn < columnEnd ? source + (row * width + nextColumn) * PixelBytes : nullptr;
        quarterTurnBlock<PixelBytes, Tile, Lines, kRotate270, Block>(
            width, height, source, destination, row, column, nextBlock, streaming);
      }
    }
  }
  const Region strips[] = {{0, rowBegin, 0, width},
                           {rowEnd, height, 0, width},
                           {rowBegin, rowEnd, 0, columnBegin},
                           {rowBegin, rowEnd, columnEnd, width}};
  for (const Region& strip : strips)
    quarterTurnTiles<PixelBytes, Tile, kRotate270>(width, height, source, destination, strip);
  if (streaming) Lines::fence();
}

}  // namespace rav::transform
