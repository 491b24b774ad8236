#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstddef>
#include <cstdint>

// The serpentine error diffusion of CImageConvertor, one template for both of
// its outputs.
namespace rav::convertor {

// Sums in the error rows wrap as 32-bit two's complement.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

static_assert((-17 >> 4) == -2, ">> must shift signed values arithmetically");

// What one channel's difference d passes on: 7/16 to the next pixel, 3/16,
// 5/16 and 1/16 behind, at and ahead in the error row, each share rounded
// toward minus infinity; nothing at all when |d| <= 2.
struct Shares {
  int32_t next;
  int32_t behind;
  int32_t here;
  int32_t ahead;
};

inline Shares sharesOf(int32_t d) {
  const int32_t passes = -static_cast<int32_t>(static_cast<uint32_t>(d + 2) > 4u);
  return {(7 * d >> 4) & passes, (3 * d >> 4) & passes, (5 * d >> 4) & passes, (d >> 4) & passes};
}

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
  ptrdiff_t x = kRightToLeft ? static_cast<ptrdiff_t>(width) - 1 : 0;
  int32_t carried[3] = {rows.channel[0][x], rows.channel[1][x], rows.channel[2][x]};
  for (size_t n = 0; n < width; ++n, x += kStep) {
    const unsigned char* pixel = source + 3 * x;
    const int32_t sourceValue[3] = {pixel[0], pixel[1], pixel[2]};
    const unsigned k =
        lookup(wrappingAdd(sourceValue[0], carried[0]), wrappingAdd(sourceValue[1], carried[1]),
               wrappingAdd(sourceValue[2], carried[2]));
    const RGBQUAD entry = palette[k];
    const int32_t chosen[3] = {entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
    for (int c = 0; c < 3; ++c) {
      int32_t* errors = rows.channel[c];
      const Shares shares = sharesOf(sourceValue[c] - chosen[c]);
      carried[c] = wrappingAdd(errors[x + kStep], shares.next);
      errors[x - kStep] = wrappingAdd(errors[x - kStep], shares.behind);
      errors[x] = wrappingAdd(errors[x], shares.here);
      errors[x + kStep] = wrappingAdd(errors[x + kStep], shares.ahead);
    }
    if constexpr (kOutputBytes == 1) {
      output[x] = static_cast<unsigned char>(k);
    } else {
      unsigned char* out = output + 3 * x;
      out[0] = entry.rgbRed;
      out[1] = entry.rgbGreen;
      out[2] = entry.rgbBlue;
    }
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
