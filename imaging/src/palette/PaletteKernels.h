#pragma once

// The palette's kernels for one instruction set, in one table per set, and the
// choice among them: the fastest set the processor runs, or any available one
// for tests and benchmarks. Every table gives the same answers.

#include "../cpu/ProcessorFeatures.h"
#include "BlockKernels.h"
#include "ExactSearch.h"
#include "ScoredSearch.h"

namespace rav::palette {

using cpu::InstructionSet;

struct PaletteKernels {
  // Builds the colour table a block of cells at a time.
  BlockKernel nearestInBlock;
  // The exact search for colours within the no-wrap range.
  ExactSearch nearestEntry;
  // The exact search by scores for colours within the scored range; null
  // where the set has none.
  ScoredSearch nearestByScore;
  // Whether Convert narrows the entries the scored search takes (see
  // OutOfRangeSearch): where the search over all entries takes many vectors,
  // the narrowing costs less than the vectors it saves.
  bool narrowsScoredSearch;
};

// Whether this build has the kernels of `set` and the processor runs them:
// SSE2 for the SSE2 table, AVX2 for the AVX2 one, AVX2 with AVX-512 F and BW
// for the AVX-512 one. There is no SSE4.1 table.
bool isAvailable(InstructionSet set);

// The kernels of an available set.
const PaletteKernels& paletteKernels(InstructionSet set);

// The kernels of the fastest available set; decided once per process.
const PaletteKernels& fastestPaletteKernels();

// The scalar exact search's answer for any colour (see ExactSearch.h), through
// the kernels' exact search where no sum can wrap.
inline unsigned char nearestExact(const PaletteKernels& kernels, const RGBQUAD* palette,
                                  int32_t red, int32_t green, int32_t blue) {
  const ExactSearch search =
      withinNoWrapRange(red, green, blue) ? kernels.nearestEntry : nearestEntryScalar;
  return search(palette, red, green, blue);
}

}  // namespace rav::palette
