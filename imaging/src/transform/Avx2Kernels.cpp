// Kernels on 256-bit AVX2 vectors (and the byte shuffle that comes with them),
// chosen only on CPUs that report AVX2. Everything after the includes is
// compiled for AVX2: the file defines only its own internal functions and the
// table that the dispatcher hands out after the CPU check. The common blocking
// code, compiled for the baseline, calls them once per tile or once per row.

#include "InstructionSets.h"

#if RAV_TRANSFORM_HAS_AVX2

#include <immintrin.h>

#include <array>

#include "ScalarBlocks.h"
#include "StreamingLines.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace rav::transform {
namespace {

#include "Avx2Blocks.inl"

constexpr KernelTable kAvx2 = {
    bitKernels<BitTile, VectorRowReverse<Avx2Vector>, StreamingLines>(),
    byteKernels<1, ByteTile, VectorRowReverse<Avx2Vector>, StreamingLines>(),
    byteKernels<3, TripleTile, TripleRowReverse, StreamingLines>()};

}  // namespace

const KernelTable& avx2Kernels() {
  return kAvx2;
}

}  // namespace rav::transform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
