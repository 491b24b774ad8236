/*
 * Links CPU detection to the kernel tables: a set is checked or the fastest one chosen, then its
 * table is fetched.
 */
#include "../cpu/TargetCode.h"
#include "Kernels.h"

namespace rav::transform {

bool isAvailable(InstructionSet set) {
  return cpu::runsKernelsOf(set, cpu::kAvx512F | cpu::kAvx512BW | cpu::kAvx512VL |
                                     cpu::kAvx512Vbmi | cpu::kGfni);
}

InstructionSet fastestInstructionSet() {
  // Initialized by the first call alone, even when threads race to it.
  static const InstructionSet fastest = cpu::fastestOf(isAvailable);
  return fastest;
}

const KernelTable& kernelTable(InstructionSet set) {
  switch (set) {
#if RAV_X86_TARGET_CODE
    case InstructionSet::Avx512: return avx512Kernels();
    case InstructionSet::Avx2: return avx2Kernels();
    case InstructionSet::Sse41: return sse41Kernels();
#endif
#if RAV_HAS_SSE2
    case InstructionSet::Sse2: return sse2Kernels();
#endif
    // Also catches sets whose cases the build leaves out, so they get the scalar table.
    default: return scalarKernels();
  }
}

}  // namespace rav::transform
