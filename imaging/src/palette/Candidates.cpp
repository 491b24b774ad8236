/*
 * Prepares palette entries for the block kernels and narrows them to those that matter within a
 * box of colours. Loading computes the score terms once; selection then copies them along with the
 * colours, so a selected set can itself be narrowed again for a smaller box.
 */
#include "Candidates.h"

#include <algorithm>
#include <climits>

namespace rav::palette {

namespace {

void copyCandidate(const CandidateSet& from, int i, CandidateSet& to) {
  // Appending keeps the ascending order, and the original index survives the move to slot n
  // because it is part of the bias.
  const int n = to.count++;
  to.red[n] = from.red[i];
  to.green[n] = from.green[i];
  to.blue[n] = from.blue[i];
  to.bias[n] = from.bias[i];
  to.redGreenFactors[n] = from.redGreenFactors[i];
  to.blueFactors[n] = from.blueFactors[i];
}

int32_t square(int32_t v) {
  return v * v;
}

// Largest distance along one axis from `value` to the box's extent.
int32_t farthest(int32_t value, int32_t low, int32_t high) {
  // With the extent 7..63, a value of 100 gives max(93, -37) = 93 here and max(0, -93, 37) = 37 in
  // nearest.
  return std::max(value - low, high - value);
}

// Smallest distance along one axis, 0 inside the extent.
int32_t nearest(int32_t value, int32_t low, int32_t high) {
  return std::max({0, low - value, value - high});
}

}  // namespace

void loadCandidates(const RGBQUAD* palette, CandidateSet& all) {
  all.count = 256;
  for (int i = 0; i < 256; ++i) {
    all.red[i] = palette[i].rgbRed;
    all.green[i] = palette[i].rgbGreen;
    all.blue[i] = palette[i].rgbBlue;
    const ScoreTerms terms = scoreTermsOf(palette, i);
    all.bias[i] = terms.bias;
    all.redGreenFactors[i] = terms.redGreenFactors;
    all.blueFactors[i] = terms.blueFactors;
  }
}

void selectCandidates(const CandidateSet& from, const ColorBox& box, CandidateSet& selected) {
  int32_t bound = INT32_MAX;
  for (int i = 0; i < from.count; ++i) {
    const int32_t farSquare = square(farthest(from.red[i], box.low[0], box.high[0])) +
                              square(farthest(from.green[i], box.low[1], box.high[1])) +
                              square(farthest(from.blue[i], box.low[2], box.high[2]));
    bound = std::min(bound, farSquare);
  }
  // The second pass needs the final bound, and `selected` must not be `from`, whose count would be
  // lost here. A non-empty `from` leaves at least one entry, since the one that set the bound is
  // no farther at its nearest than at its farthest.
  selected.count = 0;
  for (int i = 0; i < from.count; ++i) {
    const int32_t nearSquare = square(nearest(from.red[i], box.low[0], box.high[0])) +
                               square(nearest(from.green[i], box.low[1], box.high[1])) +
                               square(nearest(from.blue[i], box.low[2], box.high[2]));
    if (nearSquare <= bound) copyCandidate(from, i, selected);
  }
}

}  // namespace rav::palette
