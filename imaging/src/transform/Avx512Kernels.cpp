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
#include "ByteQuarterTurns.h"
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
// The AVX2 tiles: the 1-bit one for narrow images and the GFNI blocks' edges,
// and the 24-bit one for the quarter turns that line tiles do not move.
#include "Avx2Tiles.inl"
// The shuffle reversal of 24-bit rows, for what is left of 64 pixels.
#include "Sse41RowReversal.inl"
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

// The 24-bit quarter turns: line tiles where their destination rows are whole
// lines and either the image is large, where they stream the lines, or the
// rows share cache sets, where the blocks would stage them (ByteQuarterTurns.h).
// Images large enough for the blocks to stream take line tiles only in 64-bit
// code, which has the 32 vector registers their 16-vector transposes need
// (32-bit code has 8, and they spill). Elsewhere blocks of AVX2 tiles do
// better; their staged blocks are narrow (3 KiB) to stay within the line
// tiles' stack, the source lines they split staying cached from one block to
// the next.
constexpr bool kRegistersForLineTiles = RAV_VECTOR_REGISTERS >= 16;
struct NarrowTripleBlock {
  static constexpr size_t kRows = 64;
  static constexpr size_t kColumns = 16;
};
template <bool kRotate270>
void quarterTurnTriples(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const size_t rowBytes = height * 3;
  const size_t bytes = width * rowBytes;
  const bool byLines =
      rowBytes % kLineBytes == 0 &&
      (streams(bytes) ? kRegistersForLineTiles
                      : turnIsLarge(bytes) || rowsShareCacheSets(rowBytes, kBlockSetPeriod));
  // Called, not inlined: each keeps its own stack.
  const Kernel turn =
      byLines ? &quarterTurnLineTiles<3, TripleLineTile, StreamingLines, kRotate270>
              : &quarterTurnBytes<3, TripleTile, StreamingLines, kRotate270, NarrowTripleBlock>;
  turn(width, height, source, destination);
}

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
    {&quarterTurnTriples<false>,                                      // rotate90
     &reverseRowsBytes<3, TripleRowReverse64, StreamingLines, true>,  // rotate180
     &quarterTurnTriples<true>,                                       // rotate270
     &flipRowsByLines<TripleLineReverse>,                             // verticalFlip
     &reverseRowOrder<24, StreamingLines>},                           // horizontalFlip
};

}  // namespace

const KernelTable& avx512Kernels() {
  return kAvx512;
}

}  // namespace rav::transform

RAV_AVX512_TARGET_END

#endif
