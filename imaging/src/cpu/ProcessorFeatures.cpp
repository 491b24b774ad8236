/*
 * Gathers the processor's features into one word of bits and answers from it which kernel sets can
 * run. The word is read on first use and then kept, and runsKernelsOf compares a set's needs with
 * it. fastestOf knows nothing of features and relies wholly on the predicate it is given.
 */
#include "ProcessorFeatures.h"

#include <initializer_list>

#include "TargetCode.h"

namespace rav::cpu {
namespace {

uint32_t readFeatures() {
#if RAV_X86_TARGET_CODE
  // The AVX checks also ask whether the operating system saves the wide
  // registers.
  __builtin_cpu_init();
  const struct {
    bool has;
    Feature feature;
  } features[] = {
      {__builtin_cpu_supports("sse2") != 0, kSse2},
      {__builtin_cpu_supports("ssse3") != 0 && __builtin_cpu_supports("sse4.1") != 0, kSse41},
      {__builtin_cpu_supports("avx2") != 0, kAvx2},
      {__builtin_cpu_supports("avx512f") != 0, kAvx512F},
      {__builtin_cpu_supports("avx512bw") != 0, kAvx512BW},
      {__builtin_cpu_supports("avx512vl") != 0, kAvx512VL},
      {__builtin_cpu_supports("avx512vbmi") != 0, kAvx512Vbmi},
      {__builtin_cpu_supports("gfni") != 0, kGfni},
  };
  uint32_t word = 0;
  for (const auto& f : features) word |= f.has ? f.feature : 0u;
  return word;
#elif RAV_SSE2_IN_BASELINE
  return kSse2;
#else
  return 0;
#endif
}

}  // namespace

uint32_t processorFeatures() {
  // Initialising a local static is thread-safe, so concurrent first callers wait for one
  // readFeatures.
  static const uint32_t features = readFeatures();
  return features;
}

bool runsKernelsOf(InstructionSet set, uint32_t avx512Features) {
  uint32_t needed = 0;
  bool built = true;
  switch (set) {
    case InstructionSet::Scalar: break;
    case InstructionSet::Sse2:
      needed = kSse2;
      built = RAV_HAS_SSE2 != 0;
      break;
    case InstructionSet::Sse41:
      needed = kSse2 | kSse41;
      built = RAV_X86_TARGET_CODE != 0;
      break;
    case InstructionSet::Avx2:
    case InstructionSet::Avx512:
      // With kAvx512F | kAvx512BW, Avx512 needs 1 + 4 + 8 + 16 = 29; a processor word of 13 lacks
      // 16 and fails.
      needed = kSse2 | kAvx2 | (set == InstructionSet::Avx512 ? avx512Features : 0u);
      built = RAV_X86_TARGET_CODE != 0;
      break;
  }
  // Every needed bit must be present; Scalar needs none, so it passes.
  return built && (processorFeatures() & needed) == needed;
}

InstructionSet fastestOf(bool (*available)(InstructionSet set)) {
  // The first match wins, so the order must stay fastest first.
  for (const InstructionSet set : {InstructionSet::Avx512, InstructionSet::Avx2,
                                   InstructionSet::Sse41, InstructionSet::Sse2}) {
    if (available(set)) return set;
  }
  return InstructionSet::Scalar;
}

}  // namespace rav::cpu
