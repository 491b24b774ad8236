/*
 * Fills one block of the colour table cell by cell in plain integer arithmetic, keeping the
 * smallest candidate score and storing its low byte.
 */
#include <algorithm>
#include <climits>

#include "BlockKernels.h"
#include "ColorTableKey.h"

namespace rav::palette {

void nearestInBlockScalar(const CellBlock& block, const CandidateSet& candidates,
                          unsigned char* table) {
  for (int b = block.blueCell; b < block.blueCell + block.blueCount; ++b) {
    const int32_t blue = blueCorner(b);
    for (int g = block.greenCell; g < block.greenCell + block.greenCount; ++g) {
      const int32_t green = greenCorner(g);
      for (int r = block.redCell; r < block.redCell + kBlockRedCells; ++r) {
        const int32_t red = redCorner(r);
        int32_t best = INT32_MAX;
        for (int i = 0; i < candidates.count; ++i) {
          const int32_t dot =
              red * candidates.red[i] + green * candidates.green[i] + blue * candidates.blue[i];
          // 512 * dot leaves the low byte of the bias unchanged, so that byte becomes the table
          // entry: bias 1287 with dot 2 scores 263, and both end in byte 7.
          best = std::min(best, candidates.bias[i] - 512 * dot);
        }
        table[cellKey(r, g, b)] = static_cast<unsigned char>(static_cast<uint32_t>(best) & 0xFFu);
      }
    }
  }
}

}  // namespace rav::palette
