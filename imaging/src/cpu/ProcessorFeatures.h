#pragma once

// What the running processor executes, asked once per process, and the
// instruction sets that the kernel families are built for. Each family (the
// transforms, the palette searches) has one table of kernels per set and picks
// the fastest set whose features the processor has; tests and benchmarks may
// pick any available one.

#include <cstdint>

namespace rav::cpu {

// The processor features that kernels use, as bits of one word.
enum Feature : uint32_t {
  kSse2 = 1u << 0,
  kSse41 = 1u << 1,  // with SSSE3, which every processor with SSE4.1 has
  kAvx2 = 1u << 2,
  kAvx512F = 1u << 3,
  kAvx512BW = 1u << 4,
  kAvx512VL = 1u << 5,
  kAvx512Vbmi = 1u << 6,
  kGfni = 1u << 7,
};

// The features this processor executes (and whose registers its operating
// system saves), read once per process; 0 where the build cannot ask (no x86
// target code), apart from SSE2 where it is part of the baseline.
uint32_t processorFeatures();

// The instruction sets a family may have kernels for, slowest first.
enum class InstructionSet { Scalar, Sse2, Sse41, Avx2, Avx512 };

// Whether this build compiles kernels for `set` and the processor has what
// they use: SSE2 for the SSE2 kernels, SSSE3 and SSE4.1 as well for the
// SSE4.1 ones, AVX2 for the AVX2 ones, and AVX2 with `avx512Features` for the
// AVX-512 ones (each family's AVX-512 kernels use extensions of their own).
// A family without kernels of a set answers false for it itself.
bool runsKernelsOf(InstructionSet set, uint32_t avx512Features);

// The fastest set for which `available` answers true; Scalar when none does.
InstructionSet fastestOf(bool (*available)(InstructionSet set));

}  // namespace rav::cpu
