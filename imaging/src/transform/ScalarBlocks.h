#pragma once

// Building blocks of the portable kernels (see the quarter turns' and row
// reversals' headers for their contracts), also used by the vector sets where
// a vector form would not pay: one pixel, or one 8 x 8 bit matrix, at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "BitTables.h"
#include "ByteRowReversal.h"
#include "Streaming.h"

namespace rav::transform {

template <size_t PixelBytes>
struct PixelTile {
  static constexpr size_t kRows = 8;
  static constexpr size_t kColumns = 8;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    for (size_t l = 0; l < kRows; ++l) {
      const uint8_t* row = source + static_cast<ptrdiff_t>(l) * sourceStep;
      for (size_t k = 0; k < kColumns; ++k)
        copyPixel<PixelBytes>(
            row + k * PixelBytes,
            destination + static_cast<ptrdiff_t>(k) * destinationStep + l * PixelBytes);
    }
  }
};

// Leaves every pixel to the caller's one-at-a-time loop.
struct NoVectors {
  static constexpr size_t kBytes = 0;
  static size_t reverse(const uint8_t*, uint8_t*, size_t, UnitRange range, bool) {
    return range.first;
  }
  static size_t reverse(const uint8_t*, uint8_t*, size_t, unsigned, UnitRange range, bool) {
    return range.first;
  }
};

// Ordinary stores where the vector sets stream.
struct PlainLines {
  static void stream(uint8_t* to, const uint8_t* from, size_t bytes) {
    std::memcpy(to, from, bytes);
  }
  static void copy(uint8_t* to, const uint8_t* from, size_t bytes) { std::memcpy(to, from, bytes); }
  static void copyRows(uint8_t* to, ptrdiff_t toStep, const uint8_t* from, ptrdiff_t fromStep,
                       size_t rows, size_t bytes, const uint8_t*) {
    for (ptrdiff_t r = 0; r < static_cast<ptrdiff_t>(rows); ++r)
      std::memcpy(to + r * toStep, from + r * fromStep, bytes);
  }
  static void fence() {}
  static void prefetch(const uint8_t*) {}
};

struct BitMatrixTile {
  static constexpr size_t kRows = 8;
  static constexpr size_t kBytes = 1;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    const uint64_t matrix = transposeBitMatrix(gatherBitMatrix(source, sourceStep, 8));
    for (ptrdiff_t t = 0; t < 8; ++t)
      destination[t * destinationStep] = static_cast<uint8_t>(matrix >> (56 - 8 * t));
  }
};

}  // namespace rav::transform
