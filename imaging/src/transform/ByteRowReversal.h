#pragma once

// Rotate180 and VerticalFlip of pixels of whole bytes (8 bpp: one byte, 24 bpp:
// three bytes): each row's pixels reversed, as templates on the pixel's byte
// size and on the instruction set's building blocks:
//
//   Reverse: static size_t reverse(const uint8_t* source, uint8_t* destination,
//                                  size_t pixels, UnitRange range, bool streaming);
//            In a row of `pixels` pixels, writes destination pixels first .. end-1
//            (end <= range.last, whole vectors) from source pixels
//            pixels-1-first .. pixels-end, and returns end; the caller moves the
//            rest. With `streaming` the range is whole lines (Streaming.h), which
//            the vectors fill exactly and may stream.
//            Optionally also
//            static size_t reversePart(const uint8_t* source, uint8_t* destination,
//                                      size_t pixels, size_t begin, size_t end);
//            which writes destination pixels begin .. r-1 of such a row with
//            ordinary stores and returns r (begin <= r <= end); the caller moves
//            the pixels a policy leaves one at a time.
//   Lines:   the fence and prefetches of StreamingLines.h.
//
// The reference mapping of every kernel, with W = width and H = height
// (pixels, rows):
//   Rotate90:      dst[W-1-c][r]     = src[r][c]
//   Rotate270:     dst[c][H-1-r]     = src[r][c]
//   Rotate180:     dst[H-1-r][W-1-c] = src[r][c]
//   VerticalFlip:  dst[r][W-1-c]     = src[r][c]
//   HorizontalFlip dst[H-1-r][c]     = src[r][c]

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Streaming.h"

namespace rav::transform {

template <size_t PixelBytes>
inline void copyPixel(const uint8_t* from, uint8_t* to) {
  std::memcpy(to, from, PixelBytes);
}

// The pixels from `begin` on that the Reverse policy moves outside its range, if
// it has a reversePart; returns where it stopped.
template <class Reverse, class = void>
struct HasReversePart : std::false_type {};
template <class Reverse>
struct HasReversePart<Reverse, std::void_t<decltype(&Reverse::reversePart)>> : std::true_type {};
template <class Reverse>
size_t reversedPart(const uint8_t* from, uint8_t* to, size_t pixels, size_t begin, size_t end) {
  if constexpr (HasReversePart<Reverse>::value)
    return Reverse::reversePart(from, to, pixels, begin, end);
  else
    return begin;
}

// One row of `pixels` pixels reversed into `to`: by vectors (when streaming,
// over the whole lines of the destination row), the pixels before and after
// them by the policy's reversePart or one at a time. Inline: a call per row
// would cost narrow rows more than their pixels.
template <size_t PixelBytes, class Reverse>
inline void reverseRow(const uint8_t* from, uint8_t* to, size_t pixels, bool streaming) {
  const auto movePixels = [&](size_t begin, size_t end) {
    for (size_t column = reversedPart<Reverse>(from, to, pixels, begin, end); column < end;
         ++column)
      copyPixel<PixelBytes>(from + (pixels - 1 - column) * PixelBytes, to + column * PixelBytes);
  };
  const UnitRange range = streamedRange<PixelBytes>(to, pixels, streaming);
  const size_t end = Reverse::reverse(from, to, pixels, range, streaming);
  movePixels(0, range.first);
  movePixels(end, pixels);
}

// VerticalFlip (rows in place) and Rotate180 (rows in reverse order): each row's
// pixels reversed. Rows follow each other without gaps, so Rotate180 reverses
// all pixels as one row: narrow rows cost no more than wide ones. Large images
// of rows too short to stream have their destination rows fetched ahead.
template <size_t PixelBytes, class Reverse, class Lines, bool kReverseRowOrder>
void reverseRowsBytes(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const size_t pixels = kReverseRowOrder ? width * height : width;
  const size_t rows = kReverseRowOrder ? 1 : height;
  const size_t rowBytes = pixels * PixelBytes;
  const bool large = streams(rowBytes * rows);
  const bool streaming = large && rowBytes >= kStreamedRowBytes;
  const size_t ahead = large && !streaming ? rowsToFetchAhead(rowBytes) : rows;
  for (size_t row = 0; row < rows; ++row) {
    uint8_t* to = destination + row * rowBytes;
    if (row + ahead < rows) prefetchRow<Lines>(to + ahead * rowBytes, rowBytes);
    reverseRow<PixelBytes, Reverse>(source + row * rowBytes, to, pixels, streaming);
  }
  if (streaming) Lines::fence();
}

}  // namespace rav::transform
