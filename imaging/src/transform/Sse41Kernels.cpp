// Kernels on 128-bit vectors with SSSE3's byte shuffle and SSE4.1, chosen on
// CPUs that report both but not AVX2 (the low-cost ones). The quarter turns use
// the SSE2 tiles, compiled for this set, those of 24-bit pixels regrouping
// them with the shuffle; the reversals look bytes and bit orders up with the
// shuffle instead of shifting them into place.

#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"

#if RAV_X86_TARGET_CODE

#include <smmintrin.h>

#include <array>
#include <type_traits>

#include "BitQuarterTurns.h"
#include "BitRowReversal.h"
#include "ByteQuarterTurns.h"
#include "ByteRowReversal.h"
#include "Kernels.h"
#include "RowOrder.h"
#include "StreamingLines.h"

RAV_TARGET_BEGIN("sse4.1")

namespace rav::transform {
namespace {

// Stores, the streaming choice, bit shifts and row reversals over a vector policy.
#include "VectorBlocks.inl"
// The 128-bit vector policies: SSE2's, and this set's with the shuffle.
#include "Sse2Vector.inl"
#include "Sse41Vector.inl"
// The tiles of the 1-, 8- and 24-bit quarter turns, and this set's regrouping
// of 24-bit pixels for them.
#include "Sse2Tiles.inl"
#include "Sse41Tiles.inl"
// The reversal of 24-bit rows by the byte shuffle.
#include "Sse41RowReversal.inl"

using Sse41Reverse = VectorRowReverse<Sse41Vector>;
using Sse41TripleTile = TripleTile<TripleShuffles>;

constexpr KernelTable kSse41 = {
    // bits: 1 bit per pixel
    {&quarterTurnBits<BitTile, StreamingLines, false>,       // rotate90
     &reverseRowsBits<Sse41Reverse, StreamingLines, true>,   // rotate180
     &quarterTurnBits<BitTile, StreamingLines, true>,        // rotate270
     &reverseRowsBits<Sse41Reverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<1, StreamingLines>},                   // horizontalFlip
    // bytes: 8 bits per pixel
    {&quarterTurnBytes<1, ByteTile, StreamingLines, false>,      // rotate90
     &reverseRowsBytes<1, Sse41Reverse, StreamingLines, true>,   // rotate180
     &quarterTurnBytes<1, ByteTile, StreamingLines, true>,       // rotate270
     &reverseRowsBytes<1, Sse41Reverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<8, StreamingLines>},                       // horizontalFlip
    // triples: 24 bits per pixel
    {&quarterTurnBytes<3, Sse41TripleTile, StreamingLines, false>,   // rotate90
     &reverseRowsBytes<3, TripleRowReverse, StreamingLines, true>,   // rotate180
     &quarterTurnBytes<3, Sse41TripleTile, StreamingLines, true>,    // rotate270
     &reverseRowsBytes<3, TripleRowReverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<24, StreamingLines>},                          // horizontalFlip
};

}  // namespace

const KernelTable& sse41Kernels() {
  return kSse41;
}

}  // namespace rav::transform

RAV_TARGET_END

#endif
