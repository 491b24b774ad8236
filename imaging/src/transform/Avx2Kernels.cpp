// Kernels on 256-bit AVX2 vectors (and the byte shuffle that comes with them),
// chosen only on CPUs that report AVX2. Everything after the includes is
// compiled for AVX2: the file defines only its own internal functions and the
// table that the dispatcher hands out after the CPU check. The common blocking
// code, compiled for the baseline, calls them once per tile or once per row.

#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include <array>
#include <type_traits>

#include "BitQuarterTurns.h"
#include "BitRowReversal.h"
#include "ByteQuarterTurns.h"
#include "ByteRowReversal.h"
#include "Kernels.h"
#include "RowOrder.h"
#include "StreamingLines.h"

RAV_TARGET_BEGIN("avx2")

namespace rav::transform {
namespace {

// Stores, the streaming choice, bit shifts and row reversals over a vector policy.
#include "VectorBlocks.inl"
// The 128-bit vector policy, for the halves of 256-bit vectors.
#include "Sse2Vector.inl"
// The 256-bit vector policy.
#include "Avx2Vector.inl"
// The tiles of the 1-, 8- and 24-bit quarter turns.
#include "Avx2Tiles.inl"
// The reversal of 24-bit rows by the byte shuffle.
#include "Sse41RowReversal.inl"

using Avx2Reverse = VectorRowReverse<Avx2Vector>;

constexpr KernelTable kAvx2 = {
    // bits: 1 bit per pixel
    {&quarterTurnBits<BitTile, StreamingLines, false>,      // rotate90
     &reverseRowsBits<Avx2Reverse, StreamingLines, true>,   // rotate180
     &quarterTurnBits<BitTile, StreamingLines, true>,       // rotate270
     &reverseRowsBits<Avx2Reverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<1, StreamingLines>},                  // horizontalFlip
    // bytes: 8 bits per pixel
    {&quarterTurnBytes<1, ByteTile, StreamingLines, false>,     // rotate90
     &reverseRowsBytes<1, Avx2Reverse, StreamingLines, true>,   // rotate180
     &quarterTurnBytes<1, ByteTile, StreamingLines, true>,      // rotate270
     &reverseRowsBytes<1, Avx2Reverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<8, StreamingLines>},                      // horizontalFlip
    // triples: 24 bits per pixel
    {&quarterTurnBytes<3, TripleTile, StreamingLines, false>,        // rotate90
     &reverseRowsBytes<3, TripleRowReverse, StreamingLines, true>,   // rotate180
     &quarterTurnBytes<3, TripleTile, StreamingLines, true>,         // rotate270
     &reverseRowsBytes<3, TripleRowReverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<24, StreamingLines>},                          // horizontalFlip
};

}  // namespace

const KernelTable& avx2Kernels() {
  return kAvx2;
}

}  // namespace rav::transform

RAV_TARGET_END

#endif
