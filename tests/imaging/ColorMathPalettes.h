#pragma once

// Palettes for the tests and benchmarks of the colour matching.

#include <rav_Transform/ColorMath.h>

#include <array>
#include <cstdint>
#include <random>

namespace palettes {

using Palette = std::array<RGBQUAD, 256>;

inline RGBQUAD entry(int red, int green, int blue, int reserved = 0) {
  RGBQUAD e;
  e.rgbRed = static_cast<unsigned char>(red);
  e.rgbGreen = static_cast<unsigned char>(green);
  e.rgbBlue = static_cast<unsigned char>(blue);
  e.rgbReserved = static_cast<unsigned char>(reserved);
  return e;
}

inline Palette filled(RGBQUAD value) {
  Palette p;
  p.fill(value);
  return p;
}

inline Palette random(uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Palette p;
  for (RGBQUAD& e : p)
    e = entry(byte(generator), byte(generator), byte(generator), byte(generator));
  return p;
}

// 8 levels of red and green, 4 of blue; index = red << 5 | green << 2 | blue.
inline Palette uniform332() {
  Palette p;
  for (int i = 0; i < 256; ++i) {
    p[i] = entry((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
  }
  return p;
}

// The 216 colours of a 6 x 6 x 6 cube, then 40 greys between its levels.
inline Palette cubeAndGreys() {
  Palette p;
  int i = 0;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) p[i++] = entry(51 * r, 51 * g, 51 * b);
    }
  }
  for (int k = 0; k < 40; ++k) {
    const int grey = 6 + k * 243 / 39;
    p[i++] = entry(grey, grey, grey);
  }
  return p;
}

}  // namespace palettes
