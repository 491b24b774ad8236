#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstddef>
#include <cstdint>

#include "../CompilerHints.h"
#include "../palette/ColorTableKey.h"
#include "../palette/OutOfRangeSearch.h"
#include "../palette/PaletteKernels.h"

namespace rav::convertor {

// Convert's palette index for a target colour outside 0..255: the exact
// search's, through `kernels` (the scored search where `outOfRange` covers the
// colour). Out of line: inlined, its values would take registers from the
// loop over the pixels, which seldom calls it.
RAV_OUT_OF_LINE inline size_t outOfRangeIndex(const unsigned char* table, const RGBQUAD* palette,
                                              const palette::PaletteKernels& kernels,
                                              palette::OutOfRangeSearch& outOfRange, int32_t red,
                                              int32_t green, int32_t blue) {
  // The table's answer for the clamped colour is most often the search's:
  // the next pixels go on with it while the search runs, and start again
  // from this one only where the two differ. Being near, it also narrows
  // the entries searched.
  if (outOfRange.covers(red, green, blue)) {
    const size_t guess = table[palette::clampedColorTableKey(red, green, blue)];
    const size_t exact = outOfRange.nearest(red, green, blue, static_cast<unsigned char>(guess));
    if (seldom(exact != guess)) return exact;
    return opaque(guess);
  }
  return palette::nearestExact(kernels, palette, red, green, blue);
}

// The palette index that Convert gives a pixel's target colour: the colour
// table's entry when all three components lie in 0..255, else the exact
// search's (outOfRangeIndex). `table` is the colour table of `palette`;
// `kernels` and `outOfRange` must outlive the lookup.
inline auto indexedLookup(const unsigned char* table, const RGBQUAD* palette,
                          const palette::PaletteKernels& kernels,
                          palette::OutOfRangeSearch& outOfRange) {
  return
      [table, palette, &kernels, &outOfRange](int32_t red, int32_t green, int32_t blue) -> size_t {
        if (palette::inByteRange(red, green, blue)) {
          return palette::tableEntry(table, red, green, blue);
        }
        return outOfRangeIndex(table, palette, kernels, outOfRange, red, green, blue);
      };
}

}  // namespace rav::convertor
