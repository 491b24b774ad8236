// The portable kernels: plain C++, with the same blocking as the vector kernels.
// They build everywhere and serve where no vector set is available.

#include "BitQuarterTurns.h"
#include "BitRowReversal.h"
#include "ByteQuarterTurns.h"
#include "ByteRowReversal.h"
#include "Kernels.h"
#include "RowOrder.h"
#include "ScalarBlocks.h"

namespace rav::transform {

namespace {
constexpr KernelTable kScalar = {
    // bits: 1 bit per pixel
    {&quarterTurnBits<BitMatrixTile, PlainLines, false>,  // rotate90
     &reverseRowsBits<NoVectors, PlainLines, true>,       // rotate180
     &quarterTurnBits<BitMatrixTile, PlainLines, true>,   // rotate270
     &reverseRowsBits<NoVectors, PlainLines, false>,      // verticalFlip
     &reverseRowOrder<1, PlainLines>},                    // horizontalFlip
    // bytes: 8 bits per pixel
    {&quarterTurnBytes<1, PixelTile<1>, PlainLines, false>,  // rotate90
     &reverseRowsBytes<1, NoVectors, PlainLines, true>,      // rotate180
     &quarterTurnBytes<1, PixelTile<1>, PlainLines, true>,   // rotate270
     &reverseRowsBytes<1, NoVectors, PlainLines, false>,     // verticalFlip
     &reverseRowOrder<8, PlainLines>},                       // horizontalFlip
    // triples: 24 bits per pixel
    {&quarterTurnBytes<3, PixelTile<3>, PlainLines, false>,  // rotate90
     &reverseRowsBytes<3, NoVectors, PlainLines, true>,      // rotate180
     &quarterTurnBytes<3, PixelTile<3>, PlainLines, true>,   // rotate270
     &reverseRowsBytes<3, NoVectors, PlainLines, false>,     // verticalFlip
     &reverseRowOrder<24, PlainLines>},                      // horizontalFlip
};
}  // namespace

const KernelTable& scalarKernels() {
  return kScalar;
}

}  // namespace rav::transform
