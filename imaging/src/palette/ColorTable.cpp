#include "ColorTable.h"

#include "Candidates.h"
#include "ColorTableKey.h"
#include "PaletteKernels.h"

namespace rav::palette {

namespace {

// Cells are searched in blocks of 8 red x 16 green x 8 blue cells, each split
// into sub-blocks of 8 x 4 x 2 cells; every level keeps only the entries that
// can still be nearest within it. Larger blocks cost fewer selections, smaller
// ones leave fewer candidates per corner.
constexpr int kOuterGreenCells = 16;
// The loops do not clamp at the edges, so inner sizes must divide outer ones, and outer sizes the
// grid. Here 4 x 4 x 4 outer blocks of 16 sub-blocks make 1,024 kernel calls of 64 cells, 65,536
// in all.
constexpr int kOuterBlueCells = 8;
constexpr int kInnerGreenCells = 4;
constexpr int kInnerBlueCells = 2;

// Spans from the first cell's corner to the last one's, as only corners are looked up: red cells
// 0..7 give 7..63, not 0..63. The tighter box prunes more.
ColorBox cornersOf(const CellBlock& block) {
  return {{redCorner(block.redCell), greenCorner(block.greenCell), blueCorner(block.blueCell)},
          {redCorner(block.redCell + kBlockRedCells - 1),
           greenCorner(block.greenCell + block.greenCount - 1),
           blueCorner(block.blueCell + block.blueCount - 1)}};
}

void searchOuterBlock(const CellBlock& outer, const CandidateSet& all, BlockKernel kernel,
                      unsigned char* table) {
  CandidateSet outerCandidates;
  selectCandidates(all, cornersOf(outer), outerCandidates);
  // Reused by all sub-blocks; selectCandidates resets its count.
  CandidateSet innerCandidates;
  for (int b = outer.blueCell; b < outer.blueCell + outer.blueCount; b += kInnerBlueCells) {
    for (int g = outer.greenCell; g < outer.greenCell + outer.greenCount; g += kInnerGreenCells) {
      const CellBlock inner = {outer.redCell, g, kInnerGreenCells, b, kInnerBlueCells};
      // Starting from the outer survivors is enough: the inner box lies inside the outer one, so
      // an entry that cannot win there cannot win here.
      selectCandidates(outerCandidates, cornersOf(inner), innerCandidates);
      kernel(inner, innerCandidates, table);
    }
  }
}

}  // namespace

void buildColorTable(const RGBQUAD* palette, unsigned char* table) {
  buildColorTable(palette, table, fastestPaletteKernels().nearestInBlock);
}

void buildColorTable(const RGBQUAD* palette, unsigned char* table, BlockKernel nearestInBlock) {
  CandidateSet all;
  loadCandidates(palette, all);
  for (int b = 0; b < kBlueCells; b += kOuterBlueCells) {
    for (int g = 0; g < kGreenCells; g += kOuterGreenCells) {
      for (int r = 0; r < kRedCells; r += kBlockRedCells) {
        searchOuterBlock({r, g, kOuterGreenCells, b, kOuterBlueCells}, all, nearestInBlock,
                         table);
      }
    }
  }
}

}  // namespace rav::palette
