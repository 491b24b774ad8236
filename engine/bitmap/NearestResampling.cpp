/*
 * Resamples in two steps: the source column of each result column is worked out once into a table,
 * then each row picks its source row and copies pixels through that table. Packed 1-bit rows go
 * bit by bit, other types by whole pixels.
 */
#include "NearestResampling.h"

#include <cstring>
#include <memory>
#include <new>

#include "PixelLayout.h"

namespace {

// The source position under the centre of result position `i`.
uint32_t nearestSource(uint32_t i, uint32_t sourceSize, uint32_t resultSize) {
  // Whole-number form of (i + 0.5) * sourceSize / resultSize, in 64 bits so the product cannot
  // wrap. Going from 2 to 4, positions 0 to 3 give 0, 0, 1, 1; the last stays below sourceSize.
  return static_cast<uint32_t>((2 * uint64_t{i} + 1) * sourceSize / (2 * uint64_t{resultSize}));
}

}  // namespace

bool resampleNearest(const BitmapBuffer& source, BitmapBuffer& result) noexcept {
  std::unique_ptr<uint32_t[]> columns(new (std::nothrow) uint32_t[result.width + std::size_t{1}]);
  if (columns == nullptr) return false;
  for (uint32_t x = 0; x < result.width; ++x)
    columns[x] = nearestSource(x, source.width, result.width);
  const std::size_t sourceStride = source.RowBytes();
  const std::size_t resultStride = result.RowBytes();
  const uint32_t pixelBytes = bitmap_layout::bytesPerPixel(source.imageType);
  for (uint32_t y = 0; y < result.height; ++y) {
    const unsigned char* from =
        source.pixels + nearestSource(y, source.height, result.height) * sourceStride;
    unsigned char* to = result.pixels + y * resultStride;
    if (pixelBytes == 0) {
      // The loop below only sets bits, so the row must start at zero.
      std::memset(to, 0, resultStride);
      for (uint32_t x = 0; x < result.width; ++x)
        if ((from[columns[x] / 8] >> (7 - columns[x] % 8) & 1u) != 0)
          to[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    } else {
      for (uint32_t x = 0; x < result.width; ++x)
        std::memcpy(to + std::size_t{x} * pixelBytes, from + std::size_t{columns[x]} * pixelBytes,
                    pixelBytes);
    }
  }
  return true;
}
