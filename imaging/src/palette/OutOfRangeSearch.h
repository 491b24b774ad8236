#pragma once

#include <rav_Transform/ColorMath.h>

#include <algorithm>
#include <cstdint>

#include "../CompilerHints.h"
#include "PaletteKernels.h"
#include "ScoredBlock.h"
#include "ScoredSearch.h"

namespace rav::palette {

// A scored search over one palette during one conversion, for the colours
// outside 0..255 it covers. Where the kernels narrow it, it takes most often
// only the entries nearest to the colour in the channel that lies farthest
// outside 0..255 (see nearestAmongFew). Each channel's entries are prepared
// on its first colour.
class OutOfRangeSearch {
 public:
  OutOfRangeSearch(const RGBQUAD* palette, const PaletteKernels& kernels)
      : m_palette(palette),
        m_scored(kernels.nearestByScore),
        m_narrows(kernels.narrowsScoredSearch) {}

  // Whether the kernels have a scored search and it takes the colour.
  bool covers(int32_t red, int32_t green, int32_t blue) const {
    return m_scored != nullptr && withinScoredRange(red, green, blue);
  }

  // The exact search's answer for a covered colour. `guess` is the index of
  // any entry; the nearer it lies to the colour, the more often a narrowed
  // search gets by with few entries. The entries are prepared here rather
  // than in the searches, so that the frames of the preparation and of the
  // search are never on the stack together.
  unsigned char nearest(int32_t red, int32_t green, int32_t blue, unsigned char guess) {
    const int channel = m_narrows ? farthestOutsideChannel(red, green, blue) : 0;
    if (seldom(!m_prepared[channel])) prepare(channel);
    if (m_narrows) return nearestAmongFew(red, green, blue, channel, guess);
    return m_scored(m_blocks, kAllBlocks, red, green, blue);
  }

 private:
  static constexpr int kAllBlocks = 256 / kScoredBlock;

  // How far `value` lies outside 0..255; 0 within.
  static int32_t outside(int32_t value) { return std::max({-value, value - 255, 0}); }

  // Without branches: the channel changes from colour to colour
  // unpredictably, and a mispredicted branch would discard the work done on
  // the next pixels meanwhile.
  static int farthestOutsideChannel(int32_t red, int32_t green, int32_t blue) {
    const int32_t redOut = outside(red), greenOut = outside(green), blueOut = outside(blue);
    const int greenOverRed = greenOut > redOut;
    const int blueOverBoth = blueOut > std::max(redOut, greenOut);
    return (greenOverRed & (blueOverBoth - 1)) | blueOverBoth << 1;
  }

  unsigned char nearestAmongFew(int32_t red, int32_t green, int32_t blue, int channel,
                                unsigned char guess);
  // Prepares `channel` and red, whose blocks hold all entries.
  RAV_OUT_OF_LINE void prepare(int channel);
  void loadEnds(int channel);

  // All entries: red's block of lowest values, two blocks of the others,
  // red's block of highest values; then green's blocks of lowest and of
  // highest values, then blue's.
  ScoredBlock m_blocks[kAllBlocks + 4];
  const RGBQUAD* m_palette;
  const ScoredSearch m_scored;
  const bool m_narrows;
  bool m_prepared[3] = {};
  // Each channel's value of the entries just past its lowest and its highest
  // block.
  int32_t m_pastEnds[3][2];
};

}  // namespace rav::palette
