#pragma once

// HorizontalFlip at every depth: each row copied whole into the mirrored row,
// the rows' order reversed and their pixels kept in place.
//
//   Lines: the streaming stores and prefetches of StreamingLines.h.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "BitTables.h"
#include "Streaming.h"

namespace rav::transform {

// Copies of a row's whole bytes: by memcpy; as two moves of kBytes each, bytes
// [0, kBytes) and [bytes - kBytes, bytes), for runs of kBytes to 2 * kBytes
// bytes; streamed by Lines.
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

// A row of `width` pixels of PixelBits bits (1, 8 or 24): its bytes, its whole
// bytes, and the pixels of its last partial byte (1-bit rows only).
template <size_t PixelBits>
size_t rowBytesOf(size_t width) {
  return PixelBits == 1 ? bitRowBytes(width) : width * (PixelBits / 8);
}
template <size_t PixelBits>
size_t wholeBytesOf(size_t width) {
  return PixelBits == 1 ? width / 8 : rowBytesOf<PixelBits>(width);
}
template <size_t PixelBits>
size_t lastPixelsOf(size_t width) {
  return PixelBits == 1 ? width % 8 : 0;
}

// Each row's whole bytes copied by `copy` into the mirrored row, with the
// destination rows fetched ahead as Streaming.h says when kFetchesAhead; a
// last partial byte is merged so that the destination's padding bits are kept.
template <size_t PixelBits, bool kFetchesAhead, class Lines, class Copy>
void copyRowsReversed(size_t width, size_t height, const uint8_t* source, uint8_t* destination,
                      Copy copy) {
  const size_t rowBytes = rowBytesOf<PixelBits>(width);
  const size_t wholeBytes = wholeBytesOf<PixelBits>(width);
  const size_t lastPixels = lastPixelsOf<PixelBits>(width);
  const size_t ahead = rowsToPrefetchAhead(rowBytes, height, streams(rowBytes * height));
  for (size_t row = 0; row < height; ++row) {
    const uint8_t* from = source + row * rowBytes;
    uint8_t* to = destination + (height - 1 - row) * rowBytes;
    if (kFetchesAhead && row + ahead < height) prefetchRow<Lines>(to - ahead * rowBytes, rowBytes);
    copy(to, from, wholeBytes);
    if (lastPixels != 0)
      mergeUnderMask(to + wholeBytes, from[wholeBytes], leadingPixelsMask(lastPixels));
  }
}

// HorizontalFlip of pixels of PixelBits bits (1, 8 or 24). Rows of 4 to 64
// whole bytes are copied as two moves of a fixed size each, chosen once: for
// narrow rows a call of memcpy per row would cost more than the copy. Only
// 1-bit rows are fetched ahead: for the rows of 8- and 24-bit pixels, which
// reach the prefetched length at narrower images, the fetches measured no
// faster, and slower from 2 KiB rows on.
template <size_t PixelBits, class Lines>
void reverseRowOrder(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  constexpr bool kFetchesAhead = PixelBits == 1;
  const auto copyRows = [&](auto copy) {
    copyRowsReversed<PixelBits, kFetchesAhead, Lines>(width, height, source, destination, copy);
  };
  const size_t wholeBytes = wholeBytesOf<PixelBits>(width);
  if (streams(rowBytesOf<PixelBits>(width) * height)) {
    copyRows(StreamedCopy<Lines>{});
    Lines::fence();
  } else if (wholeBytes > 64 || wholeBytes < 4) {
    copyRows(WholeCopy{});
  } else if (wholeBytes >= 32) {
    copyRows(OverlappingCopy<32>{});
  } else if (wholeBytes >= 16) {
    copyRows(OverlappingCopy<16>{});
  } else if (wholeBytes >= 8) {
    copyRows(OverlappingCopy<8>{});
  } else {
    copyRows(OverlappingCopy<4>{});
  }
}

}  // namespace rav::transform
