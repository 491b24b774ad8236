#pragma once

// Quarter turns of byte pixels (8 and 24 bpp) by square tiles of 64 x 64 pixels
// whose every destination row is one or three whole 64-byte lines, written
// straight from registers: streamed past the caches for large images, with no
// copy through a buffer. The tiles at the image's edges, and those whose
// destination rows begin before a line boundary, are partial: fewer rows or
// columns, moved by masked loads and stores.
//
//   LineTile: static constexpr size_t kSide = 64;
//             static void transpose(const uint8_t* source, ptrdiff_t sourceStep,
//                                   size_t rows, size_t columns, uint8_t* destination,
//                                   ptrdiff_t destinationStep, bool streaming);
//             Reads `rows` rows of `columns` pixels (both at most kSide), row l at
//             source + l * sourceStep, and writes tile column k as `rows`
//             consecutive pixels at destination + k * destinationStep; with
//             `streaming` (only when every destination row begins on a line
//             boundary) the whole lines are streamed.
//   Lines:    the prefetchToL2 and fence of StreamingLines.h.

#include <cstddef>
#include <cstdint>

#include "../CompilerHints.h"
#include "Streaming.h"

namespace rav::transform {

// Bands of kSide units along a side of `count` units, the first band ending at
// `firstEnd` (1..kSide): band b covers [begin(b), end(b)).
template <size_t kSide>
struct Bands {
  size_t count, firstEnd;
  size_t number() const { return 1 + (count - firstEnd + kSide - 1) / kSide; }
  size_t begin(size_t band) const { return band == 0 ? 0 : firstEnd + (band - 1) * kSide; }
  size_t end(size_t band) const {
    const size_t end = firstEnd + band * kSide;
    return end < count ? end : count;
  }
};

// The first band ends where the units reach a line boundary, or after a whole band.
template <size_t kSide>
Bands<kSide> bandsFrom(size_t count, size_t unitsToLine) {
  const size_t firstEnd = unitsToLine == 0 ? kSide : unitsToLine;
  return {count, firstEnd < count ? firstEnd : count};
}

// The source rows of a tile: row l at first + l * step, except that the rows
// from `split` on continue at afterSplit (the two parts of a seam tile).
struct TileRows {
  TileRows(const uint8_t* first, ptrdiff_t step, size_t split, const uint8_t* afterSplit)
      : first_(first),
        rest_(afterSplit - static_cast<ptrdiff_t>(split) * step),
        step_(step),
        split_(split) {}
  TileRows(const uint8_t* first, ptrdiff_t step) : TileRows(first, step, SIZE_MAX, first) {}
  RAV_ALWAYS_INLINE const uint8_t* row(size_t l) const {
    return (l < split_ ? first_ : rest_) + static_cast<ptrdiff_t>(l) * step_;
  }

 private:
  const uint8_t* first_;
  const uint8_t* rest_;
  ptrdiff_t step_;
  size_t split_;
};

// Tiles of 64 source rows (a span: destination columns, source rows counted
// from the bottom for Rotate270) by 64 source columns (a run), in blocks of
// kBlockSpans x kBlockRuns tiles (256 KiB of 8-bit pixels): each block's source rows and
// destination rows stay few enough for the memory to serve them as streams, and the next block's
// source lines are requested while a block is moved (LinesAhead).
//
// Destination rows a whole number of lines long that start inside a line (the
// first span short) have one line across each pair of neighbouring rows: the
// last span's pixels of one row and the first span's of the next. A seam tile
// writes those lines whole, from the last span of the neighbouring source
// column and the first span of its own; the seams at the image's two ends,
// and those of a run without a neighbouring column, are moved as parts.
template <size_t PixelBytes, class LineTile, class Lines, bool kRotate270>
class LineTileTurn {
 public:
  static constexpr size_t kSide = LineTile::kSide;
  static constexpr size_t kBlockSpans = 8;
  static constexpr size_t kBlockRuns = 8;

  LineTileTurn(size_t width, size_t height, const uint8_t* source, uint8_t* destination)
      : width_(width),
        height_(height),
        source_(source),
        destination_(destination),
        rowBytes_(static_cast<ptrdiff_t>(width * PixelBytes)),
        destinationRowBytes_(static_cast<ptrdiff_t>(height * PixelBytes)),
        spans_(bandsFrom<kSide>(height, unitsToBoundary<PixelBytes>(destination))),
        runs_(bandsFrom<kSide>(width, unitsToBoundary<PixelBytes>(source))),
        seams_(destinationRowBytes_ % kLineBytes == 0 && spans_.firstEnd < kSide &&
               height >= kSide),
        large_(turnIsLarge(width * height * PixelBytes)),
        streaming_(large_ && destinationRowBytes_ % kLineBytes == 0) {}

  void run() const {
    // With seams the last span's tiles are part of the first span's.
    const size_t spanCount = spans_.number() - (seams_ ? 1 : 0);
    const size_t runCount = runs_.number();
    const auto visit = [&](size_t span, size_t run) {
      if (seams_ && span == 0)
        seamTile(runs_.begin(run), runs_.end(run));
      else
        tile(span, runs_.begin(run), runs_.end(run));
    };
    // A block is walked run by run, each run down its spans, so that each
    // destination row receives its lines of the block one after the other;
    // but where one block holds all spans, the destination rows are written
    // whole in either order, and the block walks along the source rows instead.
    const bool columnsFirst = spanCount > kBlockSpans;
    for (Block block = firstBlock(spanCount, runCount); block.s0 < spanCount;) {
      const Block next = blockAfter(block, spanCount, runCount);
      LinesAhead ahead = linesOf(next, spanCount, (block.s1 - block.s0) * (block.r1 - block.r0));
      if (columnsFirst) {
        for (size_t run = block.r0; run < block.r1; ++run)
          for (size_t span = block.s0; span < block.s1; ++span) {
            ahead.fetch();
            visit(span, run);
          }
      } else {
        for (size_t span = block.s0; span < block.s1; ++span)
          for (size_t run = block.r0; run < block.r1; ++run) {
            ahead.fetch();
            visit(span, run);
          }
      }
      block = next;
    }
    if (seams_) tile(spans_.number() - 1, kRotate270 ? width_ - 1 : 0, kRotate270 ? width_ : 1);
    if (streaming_) Lines::fence();
  }

 private:
  // Spans [s0, s1) by runs [r0, r1).
  struct Block {
    size_t s0, s1, r0, r1;
  };
  static size_t bandEnd(size_t begin, size_t step, size_t count) {
    return begin + step < count ? begin + step : count;
  }
  static Block firstBlock(size_t spanCount, size_t runCount) {
    return {0, bandEnd(0, kBlockSpans, spanCount), 0, bandEnd(0, kBlockRuns, runCount)};
  }
  // The blocks go along the runs, then on to the next spans.
  static Block blockAfter(Block block, size_t spanCount, size_t runCount) {
    if (block.r1 < runCount)
      return {block.s0, block.s1, block.r1, bandEnd(block.r1, kBlockRuns, runCount)};
    return {block.s1, bandEnd(block.s1, kBlockSpans, spanCount), 0,
            bandEnd(0, kBlockRuns, runCount)};
  }

  // The source lines of a block, requested into the caches a few before each
  // of the `visits` tiles of the block before it, in address order: the
  // hardware prefetchers do not foresee the jump to a block's rows, and reading
  // a block's lines in order serves the memory better than its tiles' order.
  // Addresses are held as integers: a row's first line may begin before the
  // buffer, which only a prefetch may name.
  class LinesAhead {
   public:
    LinesAhead(uintptr_t first, size_t step, size_t rows, size_t lines, size_t visits)
        : row_(first),
          step_(step),
          rows_(rows),
          lines_(lines),
          perVisit_(visits == 0 ? 0 : (rows * lines + visits - 1) / visits) {}
    void fetch() {
      for (size_t i = 0; i < perVisit_ && rows_ > 0; ++i) {
        Lines::prefetchToL2(reinterpret_cast<const uint8_t*>(row_ + kLineBytes * line_));
        if (++line_ == lines_) {
          line_ = 0;
          row_ += step_;
          --rows_;
        }
      }
    }

   private:
    uintptr_t row_;
    size_t step_, rows_, lines_, perVisit_, line_ = 0;
  };

  LinesAhead linesOf(Block block, size_t spanCount, size_t visits) const {
    // An image that the caches hold needs no requests.
    if (!large_ || block.s0 >= spanCount) return {0, 0, 0, 0, 0};
    // Source rows [low, low + rows), by the spans' destination columns, and
    // the lines of each that hold columns [c0, c1).
    const size_t j0 = spans_.begin(block.s0), j1 = spans_.end(block.s1 - 1);
    const size_t rows = j1 - j0;
    const size_t low = kRotate270 ? height_ - j1 : j0;
    const size_t c0 = runs_.begin(block.r0), c1 = runs_.end(block.r1 - 1);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(pixel(low, c0)) / kLineBytes * kLineBytes;
    // Whole rows follow each other: one stretch.
    const bool wholeRows = c0 == 0 && c1 == width_;
    const size_t bytes = (wholeRows ? rows * width_ : c1 - c0) * PixelBytes +
                         (reinterpret_cast<uintptr_t>(pixel(low, c0)) - begin);
    const size_t lines = (bytes + kLineBytes - 1) / kLineBytes;
    if (wholeRows) return {begin, 0, 1, lines, visits};
    return {begin, static_cast<size_t>(rowBytes_), rows, lines, visits};
  }

  // Source row and destination row of span column j (destination column) and
  // source column c.
  size_t sourceRow(size_t j) const { return kRotate270 ? height_ - 1 - j : j; }
  size_t targetRow(size_t c) const { return kRotate270 ? c : width_ - 1 - c; }
  const uint8_t* pixel(size_t row, size_t column) const {
    return source_ + (row * width_ + column) * PixelBytes;
  }
  ptrdiff_t sourceStep() const { return kRotate270 ? -rowBytes_ : rowBytes_; }
  ptrdiff_t destinationStep() const {
    return kRotate270 ? destinationRowBytes_ : -destinationRowBytes_;
  }

  // Span `span` of source columns [begin, end).
  void tile(size_t span, size_t begin, size_t end) const {
    if (begin >= end) return;
    const size_t j = spans_.begin(span);
    LineTile::transpose(TileRows(pixel(sourceRow(j), begin), sourceStep()), spans_.end(span) - j,
                        end - begin, destination_ + (targetRow(begin) * height_ + j) * PixelBytes,
                        destinationStep(), streaming_);
  }

  // The seam lines whose first-span pixels come from source columns [begin,
  // end): their last-span pixels come from the neighbouring column, one to the
  // right for Rotate90 (the next destination row up), one to the left for
  // Rotate270.
  void seamTile(size_t begin, size_t end) const {
    const size_t last = spans_.number() - 1;
    const bool inside = kRotate270 ? begin > 0 : end < width_;
    if (!inside) {
      tile(0, begin, end);
      if (kRotate270)
        tile(last, begin, end - 1);
      else
        tile(last, begin + 1, end);
      return;
    }
    const size_t neighbour = kRotate270 ? begin - 1 : begin + 1;
    const size_t tailBegin = spans_.begin(last);
    const size_t tailPixels = height_ - tailBegin;
    LineTile::transpose(TileRows(pixel(sourceRow(tailBegin), neighbour), sourceStep(), tailPixels,
                                 pixel(sourceRow(0), begin)),
                        kSide, end - begin,
                        destination_ + (targetRow(begin) * height_) * PixelBytes -
                            static_cast<ptrdiff_t>(tailPixels * PixelBytes),
                        destinationStep(), streaming_);
  }

  size_t width_, height_;
  const uint8_t* source_;
  uint8_t* destination_;
  ptrdiff_t rowBytes_, destinationRowBytes_;
  Bands<kSide> spans_, runs_;
  bool seams_, large_, streaming_;
};

template <size_t PixelBytes, class LineTile, class Lines, bool kRotate270>
void quarterTurnLineTiles(size_t width, size_t height, const uint8_t* source,
                          uint8_t* destination) {
  LineTileTurn<PixelBytes, LineTile, Lines, kRotate270>(width, height, source, destination).run();
}

}  // namespace rav::transform
