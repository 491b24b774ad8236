#pragma once

#include "../Sse2Support.h"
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

void nearestInBlockScalar(const CellBlock& block, const CandidateSet& candidates,
                          unsigned char* table);

#if RAV_HAS_SSE2
#define RAV_PALETTE_HAVE_SSE2 1
void nearestInBlockSse2(const CellBlock& block, const CandidateSet& candidates,
                        unsigned char* table);
#endif

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define RAV_PALETTE_HAVE_AVX2 1
// Only on processors that support AVX2.
void nearestInBlockAvx2(const CellBlock& block, const CandidateSet& candidates,
                        unsigned char* table);
#endif

}  // namespace rav::palette
