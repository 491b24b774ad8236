#pragma once

#include "Candidates.h"

namespace rav::palette {

// A block of table cells: kBlockRedCells consecutive red cells from redCell
// (a multiple of kBlockRedCells), by the given green and blue cell ranges.
constexpr int kBlockRedCells = 8;

struct CellBlock {
  int redCell;
  int greenCell;
  int greenCount;
  int blueCell;
  int blueCount;
};

// Each kernel writes table[key] for every cell of `block`: the lowest score of
// `candidates` at the cell's corner (see CandidateSet), whose low byte is the
// index of the nearest entry. `candidates` must hold every entry that can be
// nearest to a corner of the block; count >= 1.
using BlockKernel = void (*)(const CellBlock& block, const CandidateSet& candidates,
                             unsigned char* table);

// The kernels of each instruction set, defined where the build has that set
// (see PaletteKernels.h).
void nearestInBlockScalar(const CellBlock& block, const CandidateSet& candidates,
                          unsigned char* table);
void nearestInBlockSse2(const CellBlock& block, const CandidateSet& candidates,
                        unsigned char* table);
void nearestInBlockAvx2(const CellBlock& block, const CandidateSet& candidates,
                        unsigned char* table);

}  // namespace rav::palette
