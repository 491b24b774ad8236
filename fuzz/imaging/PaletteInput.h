#pragma once

// Palettes and colour components read from the fuzzer's input.

#include <fuzzer/FuzzedDataProvider.h>
#include <rav_Transform/ColorMath.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ColorMathPalettes.h"

namespace fuzz {

// Red, green, blue and reserved, in that order.
inline RGBQUAD readEntry(FuzzedDataProvider& input) {
  RGBQUAD entry;
  entry.rgbRed = input.ConsumeIntegral<uint8_t>();
  entry.rgbGreen = input.ConsumeIntegral<uint8_t>();
  entry.rgbBlue = input.ConsumeIntegral<uint8_t>();
  entry.rgbReserved = input.ConsumeIntegral<uint8_t>();
  return entry;
}

// Raw bytes, a few colours repeated in random order (many ties), a random
// palette, or one of the tests' regular palettes.
inline palettes::Palette readPalette(FuzzedDataProvider& input) {
  palettes::Palette palette{};
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: {
      // Entries past the input's end are random, not a run of tied blacks.
      const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(sizeof palette);
      palette = palettes::random(static_cast<uint32_t>(bytes.size()));
      if (!bytes.empty()) std::memcpy(palette.data(), bytes.data(), bytes.size());
      break;
    }
    case 1: {
      std::vector<RGBQUAD> colours(input.ConsumeIntegralInRange(1, 8));
      for (RGBQUAD& colour : colours) colour = readEntry(input);
      std::mt19937 generator(input.ConsumeIntegral<uint32_t>());
      std::uniform_int_distribution<size_t> pick(0, colours.size() - 1);
      for (RGBQUAD& entry : palette) entry = colours[pick(generator)];
      break;
    }
    case 2: palette = palettes::random(input.ConsumeIntegral<uint32_t>()); break;
    case 3: palette = palettes::uniform332(); break;
    default: palette = palettes::cubeAndGreys(); break;
  }
  return palette;
}

// A colour component: mostly a byte, else near the byte range, anywhere, or a
// value where the search's unsigned squares and sums wrap.
inline int readComponent(FuzzedDataProvider& input) {
  constexpr int kEdges[] = {-1,     256,   -26499, 26754,   -26754,  46341,
                            -46341, 65536, -65536, INT_MIN, INT_MAX, INT_MAX - 255};
  switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0: return input.ConsumeIntegralInRange(-300, 560);
    case 1: return input.ConsumeIntegral<int>();
    case 2: return input.PickValueInArray(kEdges);
    default: return input.ConsumeIntegral<uint8_t>();
  }
}

}  // namespace fuzz
