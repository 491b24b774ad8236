/*
 * Chooses the widest scored search that the processor runs, once per process, and gives nullptr
 * when there is none.
 */
#include "ScoredSearch.h"

#include "ColorTable.h"

namespace rav::palette {

#ifdef RAV_PALETTE_HAVE_SCORED_SEARCH

bool runsScoredSearchAvx2() {
  return isSupported(TableSearchPath::Avx2);
}

bool runsScoredSearchAvx512() {
  __builtin_cpu_init();
  // AVX2 is required as well, because the 512-bit search finishes in the 256-bit lowByteOfLeast.
  return runsScoredSearchAvx2() && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw");
}

ScoredSearch fastestScoredSearch() {
  static const ScoredSearch search = runsScoredSearchAvx512() ? nearestByScoreAvx512
                                     : runsScoredSearchAvx2() ? nearestByScoreAvx2
                                                              : nullptr;
  return search;
}

#else

ScoredSearch fastestScoredSearch() {
  return nullptr;
}

#endif

}  // namespace rav::palette
