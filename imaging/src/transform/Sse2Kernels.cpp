// Kernels on 128-bit SSE2 vectors, the baseline of every x86 target this library
// is built for. The quarter turns of 24-bit pixels regroup the 3-byte pixels
// into 32-bit lanes by 4-byte loads and unpacks, and back by shifts and masks.

#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"

#if RAV_HAS_SSE2

#include <emmintrin.h>

#include <array>
#include <type_traits>

#include "BitQuarterTurns.h"
#include "BitRowReversal.h"
#include "ByteQuarterTurns.h"
#include "ByteRowReversal.h"
#include "Kernels.h"
#include "RowOrder.h"
#include "StreamingLines.h"

RAV_SSE2_FUNCTIONS_BEGIN

namespace rav::transform {
namespace {

// Stores, the streaming choice, bit shifts and row reversals over a vector policy.
#include "VectorBlocks.inl"
// The 128-bit vector policy.
#include "Sse2Vector.inl"
// The tiles of the 1-, 8- and 24-bit quarter turns.
#include "Sse2Tiles.inl"
// The reversal of 24-bit rows.
#include "Sse2RowReversal.inl"

using Sse2Reverse = VectorRowReverse<Sse2Vector>;
using Sse2TripleTile = TripleTile<TripleShifts>;

constexpr KernelTable kSse2 = {
    // bits: 1 bit per pixel
    {&quarterTurnBits<BitTile, StreamingLines, false>,      // rotate90
     &reverseRowsBits<Sse2Reverse, StreamingLines, true>,   // rotate180
     &quarterTurnBits<BitTile, StreamingLines, true>,       // rotate270
     &reverseRowsBits<Sse2Reverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<1, StreamingLines>},                  // horizontalFlip
    // bytes: 8 bits per pixel
    {&quarterTurnBytes<1, ByteTile, StreamingLines, false>,     // rotate90
     &reverseRowsBytes<1, Sse2Reverse, StreamingLines, true>,   // rotate180
     &quarterTurnBytes<1, ByteTile, StreamingLines, true>,      // rotate270
     &reverseRowsBytes<1, Sse2Reverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<8, StreamingLines>},                      // horizontalFlip
    // triples: 24 bits per pixel
    {&quarterTurnBytes<3, Sse2TripleTile, StreamingLines, false>,    // rotate90
     &reverseRowsBytes<3, TripleRowReverse, StreamingLines, true>,   // rotate180
     &quarterTurnBytes<3, Sse2TripleTile, StreamingLines, true>,     // rotate270
     &reverseRowsBytes<3, TripleRowReverse, StreamingLines, false>,  // verticalFlip
     &reverseRowOrder<24, StreamingLines>},                          // horizontalFlip
};

}  // namespace

const KernelTable& sse2Kernels() {
  return kSse2;
}

}  // namespace rav::transform

RAV_SSE2_FUNCTIONS_END

#endif
