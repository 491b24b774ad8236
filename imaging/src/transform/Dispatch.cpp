/*
 * Picks the table of pixel kernels to run on this machine. The CPU queries feed isAvailable,
 * fastestInstructionSet asks it from the widest set down to Scalar, and kernelTable maps a set to
 * its table. kernelTable does not query the CPU, so its caller must pass a set that isAvailable
 * accepts.
 */
#include "InstructionSets.h"
#include "Kernels.h"

namespace rav::transform {
namespace {

bool cpuHasAvx2() {
#if RAV_TRANSFORM_HAS_AVX2
  // Also checks that the operating system saves the wide registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool cpuHasAvx512() {
#if RAV_TRANSFORM_HAS_AVX512
  __builtin_cpu_init();
  // One missing feature rules out the whole set: a CPU with AVX-512 F but no GFNI gets AVX2 at
  // best.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("gfni");
#else
  return false;
#endif
}

}  // namespace

bool isAvailable(InstructionSet set) {
  switch (set) {
    case InstructionSet::Scalar: return true;
    case InstructionSet::Sse2: return cpuRunsSse2();
    case InstructionSet::Avx2: {
      // The query runs on the first call only, and C++ makes that initialization thread-safe.
      static const bool available = cpuHasAvx2();
      return available;
    }
    case InstructionSet::Avx512: {
      static const bool available = cpuHasAvx512();
      return available;
    }
  }
  return false;
}

InstructionSet fastestInstructionSet() {
  static const InstructionSet fastest = isAvailable(InstructionSet::Avx512) ? InstructionSet::Avx512
                                        : isAvailable(InstructionSet::Avx2) ? InstructionSet::Avx2
                                        : isAvailable(InstructionSet::Sse2)
                                            ? InstructionSet::Sse2
                                            : InstructionSet::Scalar;
  return fastest;
}

const KernelTable& kernelTable(InstructionSet set) {
  switch (set) {
#if RAV_TRANSFORM_HAS_AVX512
    case InstructionSet::Avx512: return avx512Kernels();
#endif
#if RAV_TRANSFORM_HAS_AVX2
    case InstructionSet::Avx2: return avx2Kernels();
#endif
#if RAV_HAS_SSE2
    case InstructionSet::Sse2: return sse2Kernels();
#endif
    // Serves Scalar and also a set whose case is compiled out.
    default: return scalarKernels();
  }
}

}  // namespace rav::transform
