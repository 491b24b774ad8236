// Kernels on 512-bit AVX-512 vectors, with the byte permutes of VBMI and the
// bit-matrix products of GFNI, chosen only on CPUs that report all of them.
// Where 512-bit vectors bring nothing yet, the table takes the AVX2 blocks,
// compiled here as well (AVX-512 contains AVX2). Everything after the includes
// is compiled for this target: the file defines only its own internal functions
// and the table that the dispatcher hands out after the CPU check.

#include "../CompilerHints.h"
#include "../cpu/TargetCode.h"

#if RAV_X86_TARGET_CODE

#include <immintrin.h>

#include <array>
#include <cstring>
#include <type_traits>

#include "BitQuarterTurns.h"
#include "BitRowReversal.h"
#include "ByteRowReversal.h"
#include "Kernels.h"
#include "LineTileTurns.h"
#include "RowOrder.h"
#include "StreamingLines.h"

RAV_AVX512_TARGET_BEGIN("avx2,avx512f,avx512bw,avx512vl,avx512vbmi,gfni")

namespace rav::transform {
namespace {

// Stores, the streaming choice, bit shifts and row reversals over a vector policy.
#include "VectorBlocks.inl"
// The 128-bit vector policy, for the halves of 256-bit vectors.
#include "Sse2Vector.inl"
// The 256-bit vector policy.
#include "Avx2Vector.inl"
// The AVX2 tiles: the 1-bit one for narrow images and the GFNI blocks' edges.
#include "Avx2Tiles.inl"
// The AVX2 reversal of 24-bit rows, for what is left of 64 pixels.
#include "Avx2RowReversal.inl"
// The 512-bit vector policy, byte masks and the rounds of the transposes.
#include "Avx512Vectors.inl"
// The 1-bit quarter turns by GFNI blocks.
#include "Avx512BitBlocks.inl"
// The line tiles of the 8- and 24-bit quarter turns.
#include "Avx512LineTiles.inl"
// The reversals of 8- and 24-bit rows and of short 1-bit rows.
#include "Avx512RowReversal.inl"
// VerticalFlip of 8- and 24-bit rows by lines.
#include "Avx512LineFlip.inl"

using Avx512Reverse = VectorRowReverse<Avx512Vector>;

constexpr KernelTable kAvx512 = {
    // bits: 1 bit per pixel
    {&quarterTurnBitsGfni<false>,                            // rotate90
     &reverseRowsBits<Avx512Reverse, StreamingLines, true>,  // rotate180
     &quarterTurnBitsGfni<true>,                             // rotate270
     &verticalFlipBitsGfni,                                  // verticalFlip
     &reverseRowOrder<1, StreamingLines>},                   // horizontalFlip
    // bytes: 8 bits per pixel
    {&quarterTurnLineTiles<1, ByteLineTile, StreamingLines, false>,  // rotate90
     &reverseRowsBytes<1, Avx512Reverse, StreamingLines, true>,      // rotate180
     &quarterTurnLineTiles<1, ByteLineTile, StreamingLines, true>,   // rotate270
     &flipRowsByLines<ByteLineReverse>,                              // verticalFlip
     &reverseRowOrder<8, StreamingLines>},                           // horizontalFlip
    // triples: 24 bits per pixel
    {&quarterTurnLineTiles<3, TripleLineTile, StreamingLines, false>,  // rotate90
     &reverseRowsBytes<3, TripleRowReverse64, StreamingLines, true>,   // rotate180
     &quarterTurnLineTiles<3, TripleLineTile, StreamingLines, true>,   // rotate270
     &flipRowsByLines<TripleLineReverse>,                              // verticalFlip
     &reverseRowOrder<24, StreamingLines>},                            // horizontalFlip
};

}  // namespace

const KernelTable& avx512Kernels() {
  return kAvx512;
}

}  // namespace rav::transform

RAV_AVX512_TARGET_END

#endif
