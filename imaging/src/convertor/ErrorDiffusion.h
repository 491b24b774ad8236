#pragma once

#include <rav_Transform/ColorMath.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "../CompilerHints.h"

// The serpentine error diffusion of CImageConvertor, one template for both of
// its outputs.
namespace rav::convertor {

// Sums in the error rows wrap as 32-bit two's complement.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

static_assert((-17 >> 4) == -2, ">> must shift signed values arithmetically");

// What one channel's difference d (source byte minus chosen byte) passes on:
// 7/16 to the next pixel, 3/16, 5/16 and 1/16 behind, at and ahead in the
// error row, each share d * w >> 4 (rounded toward minus infinity); nothing at
// all when |d| <= 2.
struct Shares {
  int8_t next;
  int8_t behind;
  int8_t here;
  int8_t ahead;
};

constexpr int kLargestDifference = 255;

constexpr Shares sharesOf(int d) {
  if (d >= -2 && d <= 2) return {0, 0, 0, 0};
  return {static_cast<int8_t>(7 * d >> 4), static_cast<int8_t>(3 * d >> 4),
          static_cast<int8_t>(5 * d >> 4), static_cast<int8_t>(d >> 4)};
}

// The shares of every difference d = s - c of a source byte s and a chosen byte
// c, indexed by c - s + kLargestDifference: from `sharesOfChosen(s)` the shares
// of choosing c are entry c, so that the chosen byte itself is the index and no
// subtraction lies between the palette and the shares.
constexpr std::array<Shares, 2 * kLargestDifference + 1> kSharesByChosen = [] {
  std::array<Shares, 2 * kLargestDifference + 1> table{};
  for (int d = -kLargestDifference; d <= kLargestDifference; ++d) {
    table[kLargestDifference - d] = sharesOf(d);
  }
  return table;
}();

// Computed from the source byte alone, off the path from one pixel to the next;
// opaque, so that the compiler does not fold the subtraction back onto it.
inline const Shares* sharesOfChosen(int32_t sourceByte) {
  return opaque(kSharesByChosen.data() + kLargestDifference - sourceByte);
}

// One channel's error row around the current pixel x, with the target of the
// current pixel: its value plus the error carried into it.
class ErrorWindow {
 public:
  ErrorWindow(int32_t* row, ptrdiff_t first, int32_t firstValue)
      : m_row(row), m_target(wrappingAdd(firstValue, row[first])) {}

  int32_t target() const { return m_target; }

  // Passes on the current pixel x's shares and moves to the next pixel, whose
  // value is `nextValue`. The entry at x + step is read before x adds to it (no
  // earlier pixel of the row has touched it), and it is summed with the next
  // value before the share arrives, so that only one addition waits on it.
  void pass(ptrdiff_t x, ptrdiff_t step, const Shares& shares, int32_t nextValue) {
    const int32_t ahead = m_row[x + step];
    m_target = wrappingAdd(opaque(wrappingAdd(nextValue, ahead)), shares.next);
    m_row[x - step] = wrappingAdd(m_row[x - step], shares.behind);
    m_row[x] = wrappingAdd(m_row[x], shares.here);
    m_row[x + step] = wrappingAdd(ahead, shares.ahead);
  }

 private:
  int32_t* m_row;
  int32_t m_target;
};

// The three error rows, addressed from pixel position -1 (a guard) to width (a
// guard).
struct ErrorRows {
  int32_t* channel[3];  // red, green, blue
};

// Converts one row of `width` pixels (width >= 1). `lookup` maps the three
// target values to a palette index; `output` has kOutputBytes per pixel: the
// index, or the chosen entry's red, green and blue. Each pixel is read before
// its output is written, so the output may be the source (3 bytes).
template <size_t kOutputBytes, bool kRightToLeft, class Lookup>
void diffuseRow(const ErrorRows& rows, size_t width, const unsigned char* source,
                unsigned char* output, const RGBQUAD* palette, const Lookup& lookup) {
  constexpr ptrdiff_t kStep = kRightToLeft ? -1 : 1;
  const ptrdiff_t first = kRightToLeft ? static_cast<ptrdiff_t>(width) - 1 : 0;
  const unsigned char* pixel = source + 3 * first;
  ErrorWindow red(rows.channel[0], first, pixel[0]);
  ErrorWindow green(rows.channel[1], first, pixel[1]);
  ErrorWindow blue(rows.channel[2], first, pixel[2]);
  ptrdiff_t x = first;
  for (size_t n = 0; n < width; ++n, x += kStep) {
    const int32_t r = pixel[0], g = pixel[1], b = pixel[2];
    // The last pixel has no next one: it reads itself again, unused.
    const unsigned char* next = n + 1 < width ? pixel + 3 * kStep : pixel;
    const size_t k = lookup(red.target(), green.target(), blue.target());
    const RGBQUAD& entry = palette[k];
    red.pass(x, kStep, sharesOfChosen(r)[entry.rgbRed], next[0]);
    green.pass(x, kStep, sharesOfChosen(g)[entry.rgbGreen], next[1]);
    blue.pass(x, kStep, sharesOfChosen(b)[entry.rgbBlue], next[2]);
    if constexpr (kOutputBytes == 1) {
      output[x] = static_cast<unsigned char>(k);
    } else {
      unsigned char* out = output + 3 * x;
      out[0] = entry.rgbRed;
      out[1] = entry.rgbGreen;
      out[2] = entry.rgbBlue;
    }
    pixel = next;
  }
}

// Converts `rowCount` consecutive rows; row i runs right to left when
// firstRow + i is odd and is written at its own position either way.
template <size_t kOutputBytes, class Lookup>
void diffuseRows(const ErrorRows& rows, uint32_t width, uint32_t firstRow, uint32_t rowCount,
                 const unsigned char* source, unsigned char* destination, const RGBQUAD* palette,
                 const Lookup& lookup) {
  const size_t sourceStride = 3 * static_cast<size_t>(width);
  const size_t outputStride = kOutputBytes * static_cast<size_t>(width);
  for (uint32_t i = 0; i < rowCount; ++i) {
    const unsigned char* sourceRow = source + sourceStride * i;
    unsigned char* outputRow = destination + outputStride * i;
    if (((firstRow + i) & 1u) == 0) {
      diffuseRow<kOutputBytes, false>(rows, width, sourceRow, outputRow, palette, lookup);
    } else {
      diffuseRow<kOutputBytes, true>(rows, width, sourceRow, outputRow, palette, lookup);
    }
  }
}

}  // namespace rav::convertor
