#pragma once

// The benchmarks' --isa option: which instruction sets' kernels to run,
// through a kernel family's internal tables. A benchmark option, not a library
// setting: the library itself always takes the fastest set.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/ProcessorFeatures.h"

namespace bench {

using rav::cpu::InstructionSet;

struct NamedSet {
  const char* name;
  InstructionSet set;
};

inline constexpr NamedSet kSets[] = {{"scalar", InstructionSet::Scalar},
                                     {"sse2", InstructionSet::Sse2},
                                     {"sse41", InstructionSet::Sse41},
                                     {"avx2", InstructionSet::Avx2},
                                     {"avx512", InstructionSet::Avx512}};

// Takes --isa=NAME out of the arguments; NAME, or "" when it is not there.
inline std::string takeIsaOption(int& argc, char** argv) {
  std::string wanted;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--isa=", 6) == 0)
      wanted = argv[i] + 6;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return wanted;
}

// The sets that `wanted` names ("" the fastest available, "all" every one)
// and that `available` allows; a named set it does not allow is said and left
// out. False, with a message, for a name that is no set.
inline bool chooseSets(const std::string& wanted, bool (*available)(InstructionSet),
                       std::vector<NamedSet>& sets) {
  const InstructionSet fastest = rav::cpu::fastestOf(available);
  bool known = false;
  for (const NamedSet& named : kSets) {
    const bool chosen =
        wanted.empty() ? named.set == fastest : wanted == "all" || wanted == named.name;
    if (!chosen) continue;
    known = true;
    if (available(named.set))
      sets.push_back(named);
    else
      std::printf("%s kernels: not available on this processor or in this build\n", named.name);
  }
  if (!known)
    std::fprintf(stderr, "--isa takes scalar, sse2, sse41, avx2, avx512 or all, not \"%s\"\n",
                 wanted.c_str());
  return known;
}

}  // namespace bench
