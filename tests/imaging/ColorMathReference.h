#pragma once

// The straightforward nearest-colour search and colour table, kept plain as the
// oracle for the tests and the baseline for the benchmarks.

#include <rav_Transform/ColorMath.h>

#include <cstdint>
#include <vector>

namespace reference {

// Entry by entry from index 0: squares and sums as unsigned 32-bit numbers,
// best distance starting at 2^31 - 1; an entry is skipped as soon as its red
// term, or red and green terms, exceed the best distance so far, and replaces
// the best only when strictly nearer.
inline unsigned char straightforwardNearest(const RGBQUAD* palette, int red, int green, int blue) {
  uint32_t best = 0x7FFFFFFFu;
  int bestIndex = 0;
  for (int i = 0; i < 256; ++i) {
    const uint32_t terms[3] = {static_cast<uint32_t>(red) - palette[i].rgbRed,
                               static_cast<uint32_t>(green) - palette[i].rgbGreen,
                               static_cast<uint32_t>(blue) - palette[i].rgbBlue};
    uint32_t sum = 0;
    bool skipped = false;
    for (int c = 0; c < 3 && !skipped; ++c) {
      sum += terms[c] * terms[c];
      skipped = c < 2 && sum > best;
    }
    if (!skipped && sum < best) {
      best = sum;
      bestIndex = i;
    }
  }
  return static_cast<unsigned char>(bestIndex);
}

inline uint32_t tableKey(int red, int green, int blue) {
  return static_cast<uint32_t>((blue & 0xF8) << 8 | (green & 0xFC) << 3 | red >> 3);
}

// table[key] for every cell corner (red and blue 8k + 7, green 4k + 3).
inline std::vector<unsigned char> straightforwardTable(const RGBQUAD* palette) {
  std::vector<unsigned char> table(65536);
  for (int blue = 7; blue <= 255; blue += 8) {
    for (int green = 3; green <= 255; green += 4) {
      for (int red = 7; red <= 255; red += 8) {
        table[tableKey(red, green, blue)] = straightforwardNearest(palette, red, green, blue);
      }
    }
  }
  return table;
}

}  // namespace reference
