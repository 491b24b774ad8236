#include "../cpu/TargetCode.h"
#include "PaletteKernels.h"

namespace rav::palette {
namespace {

constexpr PaletteKernels kScalar = {nearestInBlockScalar, nearestEntryScalar, nullptr, false};
#if RAV_HAS_SSE2
constexpr PaletteKernels kSse2 = {nearestInBlockSse2, nearestEntrySse2, nearestByScoreSse2, true};
#endif
// 512-bit vectors bring the table's blocks of eight cells nothing: the AVX-512
// table builds it with the AVX2 kernel. Its scored search over all entries
// takes 16 vectors, no more than narrowing it costs; SSE2's takes 64 and
// AVX2's 32, which narrowing cuts to 16 and 8.
#if RAV_X86_TARGET_CODE
constexpr PaletteKernels kAvx2 = {nearestInBlockAvx2, nearestEntrySse2, nearestByScoreAvx2, true};
constexpr PaletteKernels kAvx512 = {nearestInBlockAvx2, nearestEntrySse2, nearestByScoreAvx512,
                                    false};
#endif

}  // namespace

// The palette has no SSE4.1 table: processors with SSE4.1 but not AVX2 take
// the SSE2 one.
bool isAvailable(InstructionSet set) {
  return set != InstructionSet::Sse41 && cpu::runsKernelsOf(set, cpu::kAvx512F | cpu::kAvx512BW);
}

const PaletteKernels& paletteKernels(InstructionSet set) {
  switch (set) {
#if RAV_X86_TARGET_CODE
    case InstructionSet::Avx512: return kAvx512;
    case InstructionSet::Avx2: return kAvx2;
#endif
#if RAV_HAS_SSE2
    case InstructionSet::Sse2: return kSse2;
#endif
    default: return kScalar;
  }
}

const PaletteKernels& fastestPaletteKernels() {
  static const PaletteKernels& fastest = paletteKernels(cpu::fastestOf(isAvailable));
  return fastest;
}

}  // namespace rav::palette
