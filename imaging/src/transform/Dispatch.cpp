#include "../cpu/TargetCode.h"
#include "Kernels.h"

namespace rav::transform {
namespace {

uint32_t featuresOf(InstructionSet set) {
  switch (set) {
    case InstructionSet::Scalar: return 0;
    case InstructionSet::Sse2: return cpu::kSse2;
    case InstructionSet::Avx2: return cpu::kSse2 | cpu::kAvx2;
    case InstructionSet::Avx512:
      return cpu::kSse2 | cpu::kAvx2 | cpu::kAvx512F | cpu::kAvx512BW | cpu::kAvx512VL |
             cpu::kAvx512Vbmi | cpu::kGfni;
  }
  return 0;
}

}  // namespace

bool isAvailable(InstructionSet set) {
  return cpu::isBuilt(set) && cpu::processorHas(featuresOf(set));
}

InstructionSet fastestInstructionSet() {
  static const InstructionSet fastest = cpu::fastestOf(isAvailable);
  return fastest;
}

const KernelTable& kernelTable(InstructionSet set) {
  switch (set) {
#if RAV_X86_TARGET_CODE
    case InstructionSet::Avx512: return avx512Kernels();
    case InstructionSet::Avx2: return avx2Kernels();
#endif
#if RAV_HAS_SSE2
    case InstructionSet::Sse2: return sse2Kernels();
#endif
    default: return scalarKernels();
  }
}

}  // namespace rav::transform
