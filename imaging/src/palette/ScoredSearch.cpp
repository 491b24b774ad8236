#include "ScoredSearch.h"

namespace rav::palette {

#ifdef RAV_PALETTE_HAVE_SCORED_SEARCH

namespace {

bool cpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool cpuHasAvx512() {
  __builtin_cpu_init();
  return cpuHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

}  // namespace

ScoredSearch fastestScoredSearch() {
  static const ScoredSearch search = cpuHasAvx512() ? nearestByScoreAvx512
                                     : cpuHasAvx2() ? nearestByScoreAvx2
                                                    : nullptr;
  return search;
}

#else

ScoredSearch fastestScoredSearch() {
  return nullptr;
}

#endif

}  // namespace rav::palette
