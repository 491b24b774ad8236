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
//   Lines:    the prefetch and fence of StreamingLines.h.

#include <cstddef>
#include <cstdint>

#include "ByteKernels.h"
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
  const uint8_t* row(size_t l) const {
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
// kBlockSpans x kBlockRuns tiles: each block's source rows and destination rows
// stay few enough for the memory to serve them as streams.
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
  static constexpr size_t kBlockSpans = 4;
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
        streaming_(streams(width * height * PixelBytes) && destinationRowBytes_ % kLineBytes == 0) {}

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
    // A block as wide as the image reads whole source rows in either order; it
    // is then walked run by run, each run down its spans, so that each
    // destination row receives its lines of the block one after the other.
    const bool columnsFirst = runCount <= kBlockRuns;
    for (size_t s0 = 0; s0 < spanCount; s0 += kBlockSpans) {
      const size_t s1 = s0 + kBlockSpans < spanCount ? s0 + kBlockSpans : spanCount;
      for (size_t r0 = 0; r0 < runCount; r0 += kBlockRuns) {
        const size_t r1 = r0 + kBlockRuns < runCount ? r0 + kBlockRuns : runCount;
        if (columnsFirst) {
          for (size_t run = r0; run < r1; ++run)
            for (size_t span = s0; span < s1; ++span) visit(span, run);
        } else {
          for (size_t span = s0; span < s1; ++span)
            for (size_t run = r0; run < r1; ++run) visit(span, run);
        }
      }
    }
    if (seams_) tile(spans_.number() - 1, kRotate270 ? width_ - 1 : 0, kRotate270 ? width_ : 1);
    if (streaming_) Lines::fence();
  }

 private:
  // Source row and destination row of span column j (destination column) and
  // source column c.
  size_t sourceRow(size_t j) const { return kRotate270 ? height_ - 1 - j : j; }
  size_t targetRow(size_t c) const { return kRotate270 ? c : width_ - 1 - c; }
  const uint8_t* pixel(size_t row, size_t column) const {
    return source_ + (row * width_ + column) * PixelBytes;
  }
  ptrdiff_t sourceStep() const { return kRotate270 ? -rowBytes_ : rowBytes_; }
  ptrdiff_t destinationStep() const { return kRotate270 ? destinationRowBytes_ : -destinationRowBytes_; }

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
    LineTile::transpose(
        TileRows(pixel(sourceRow(tailBegin), neighbour), sourceStep(), tailPixels,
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
  bool seams_, streaming_;
};

template <size_t PixelBytes, class LineTile, class Lines, bool kRotate270>
void quarterTurnLineTiles(size_t width, size_t height, const uint8_t* source,
                          uint8_t* destination) {
  LineTileTurn<PixelBytes, LineTile, Lines, kRotate270>(width, height, source, destination).run();
}

}  // namespace rav::transform
