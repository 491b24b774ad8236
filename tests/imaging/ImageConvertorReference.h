/*
 * Turns red, green, blue byte triples into entries of a 256-colour palette, spreading each pixel's
 * colour difference over its neighbours. Within a row the error for the next pixel travels in a
 * local array, while the shares for the following row are added to the error rows. Those rows and
 * the row counter outlive a call, so converting in bands gives the same result as one call.
 */
#pragma once

// A straightforward serpentine error diffusion, kept plain as the oracle for
// the convertor's tests and the baseline for its benchmarks. Lookups use the
// straightforward table and search of ColorMathReference.h.

#include <rav_Transform/ColorMath.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ColorMathReference.h"

namespace reference {

// Three error rows (red, green, blue), each rowEntries long: position -1 (a
// guard) at index 0, position x at index x + 1.
struct ErrorRows {
  size_t rowEntries = 0;
  std::vector<int32_t> channel[3];
};

enum class Output { Index, Rgb };

class StraightforwardConvertor {
 public:
  // The palette must hold 256 entries. Each error row needs at least width + 2, since the end
  // pixels also touch positions -1 and width.
  StraightforwardConvertor(const RGBQUAD* palette, uint32_t width, ErrorRows errors)
      : m_palette(palette, palette + 256),
        m_table(straightforwardTable(palette)),
        m_errors(std::move(errors)),
        m_width(width) {}

  // As after a Create that keeps the error rows; a null palette keeps the
  // current one.
  void restart(uint32_t width, const RGBQUAD* palette) {
    if (palette != nullptr) {
      m_palette.assign(palette, palette + 256);
      // The table's answers belong to one palette, so both must change together.
      m_table = straightforwardTable(palette);
    }
    m_width = width;
    m_rowCounter = 0;
  }

  void convert(uint32_t rows, const unsigned char* source, unsigned char* destination,
               Output output) {
    const size_t outputBytes = output == Output::Index ? 1 : 3;
    for (uint32_t i = 0; i < rows; ++i, ++m_rowCounter) {
      const bool leftToRight = m_rowCounter % 2 == 0;
      const ptrdiff_t first = leftToRight ? 0 : static_cast<ptrdiff_t>(m_width) - 1;
      int32_t carried[3];
      for (int c = 0; c < 3; ++c) carried[c] = error(c, first);
      for (uint32_t n = 0; n < m_width; ++n) {
        const ptrdiff_t x = leftToRight ? n : static_cast<ptrdiff_t>(m_width) - 1 - n;
        const ptrdiff_t ahead = leftToRight ? x + 1 : x - 1;
        const ptrdiff_t behind = leftToRight ? x - 1 : x + 1;
        const size_t pixel = static_cast<size_t>(i) * m_width + static_cast<size_t>(x);
        const unsigned char* s = source + 3 * pixel;
        // Copied before the output is written, so Rgb output may overwrite its own source.
        const int32_t value[3] = {s[0], s[1], s[2]};
        int32_t target[3];
        for (int c = 0; c < 3; ++c) target[c] = wrap(int64_t{value[c]} + carried[c]);
        const unsigned k = output == Output::Index ? nearest(target) : nearestClamped(target);
        const int32_t chosen[3] = {m_palette[k].rgbRed, m_palette[k].rgbGreen,
                                   m_palette[k].rgbBlue};
        for (int c = 0; c < 3; ++c) {
          // The difference leaves out the carried error. With d = -10 the next pixel gets -5, and
          // the row gets -2 behind, -4 here and -1 ahead.
          const int32_t d = value[c] - chosen[c];
          if (d >= -2 && d <= 2) {
            carried[c] = error(c, ahead);
          } else {
            // The entry ahead is read before its own share is added, because that share is meant
            // for the next row.
            carried[c] = wrap(int64_t{error(c, ahead)} + floorSixteenth(7 * d));
            add(c, behind, floorSixteenth(3 * d));
            add(c, x, floorSixteenth(5 * d));
            add(c, ahead, floorSixteenth(d));
          }
        }
        unsigned char* out = destination + outputBytes * pixel;
        if (output == Output::Index) {
          out[0] = static_cast<unsigned char>(k);
        } else {
          for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(chosen[c]);
        }
      }
    }
  }

 private:
  // Sums are made in 64 bits and reduced modulo 2^32, so drifting errors wrap instead of
  // overflowing.
  static int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

  // Rounds down where plain division rounds towards zero: -21 gives -(36 / 16) = -2, not -1.
  static int32_t floorSixteenth(int32_t v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); }

  int32_t& error(int c, ptrdiff_t position) {
    return m_errors.channel[c][static_cast<size_t>(position + 1)];
  }

  void add(int c, ptrdiff_t position, int32_t share) {
    error(c, position) = wrap(int64_t{error(c, position)} + share);
  }

  // The table covers 0..255, so a single channel outside that range sends the whole target,
  // unclamped, to the search.
  unsigned nearest(const int32_t* t) {
    for (int c = 0; c < 3; ++c) {
      if (t[c] < 0 || t[c] > 255) {
        return straightforwardNearest(m_palette.data(), t[0], t[1], t[2]);
      }
    }
    return m_table[tableKey(t[0], t[1], t[2])];
  }

  unsigned nearestClamped(const int32_t* t) {
    int32_t clamped[3];
    for (int c = 0; c < 3; ++c) clamped[c] = t[c] < 0 ? 0 : t[c] > 255 ? 255 : t[c];
    return m_table[tableKey(clamped[0], clamped[1], clamped[2])];
  }

  std::vector<RGBQUAD> m_palette;
  std::vector<unsigned char> m_table;
  ErrorRows m_errors;
  uint32_t m_width;
  uint32_t m_rowCounter = 0;
};

}  // namespace reference
