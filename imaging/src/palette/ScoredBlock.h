#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstdint>

#include "Candidates.h"

namespace rav::palette {

// The entries scored searches take at a time.
constexpr int kScoredBlock = 64;

// The score terms (see CandidateSet) of kScoredBlock palette entries in any
// order: each score carries its entry's index. Only what the scored searches
// read, aligned to cache lines where they load it.
struct alignas(64) ScoredBlock {
  int32_t bias[kScoredBlock];
  int32_t redGreenFactors[kScoredBlock];
  int32_t blueFactors[kScoredBlock];
};

// Puts entry `index` of `palette` at `slot` of the blocks from `blocks`.
inline void setScoredEntry(ScoredBlock* blocks, int slot, const RGBQUAD* palette, int index) {
  const ScoreTerms terms = scoreTermsOf(palette, index);
  ScoredBlock& block = blocks[slot / kScoredBlock];
  block.bias[slot % kScoredBlock] = terms.bias;
  block.redGreenFactors[slot % kScoredBlock] = terms.redGreenFactors;
  block.blueFactors[slot % kScoredBlock] = terms.blueFactors;
}

}  // namespace rav::palette
