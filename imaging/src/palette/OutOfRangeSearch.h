#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstdint>

#include "Candidates.h"
#include "ScoredSearch.h"

namespace rav::palette {

// A scored search over one palette during one conversion, for the colours
// outside 0..255 it covers. The entries' terms are prepared on the first one.
class OutOfRangeSearch {
 public:
  // `scored` may be null: then no colour is covered.
  OutOfRangeSearch(const RGBQUAD* palette, ScoredSearch scored)
      : m_palette(palette), m_scored(scored) {}

  // Whether there is a scored search and it takes the colour.
  bool covers(int32_t red, int32_t green, int32_t blue) const {
    return m_scored != nullptr && withinScoredRange(red, green, blue);
  }

  // The exact search's answer for a covered colour.
  unsigned char nearest(int32_t red, int32_t green, int32_t blue) {
    if (m_all.count == 0) loadCandidates(m_palette, m_all);
    return m_scored(m_all, red, green, blue);
  }

 private:
  const RGBQUAD* m_palette;
  const ScoredSearch m_scored;
  CandidateSet m_all;
};

}  // namespace rav::palette
