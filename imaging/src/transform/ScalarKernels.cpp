// The portable kernels: plain C++, with the same blocking as the vector kernels.
// They build everywhere and serve where no vector set is available.

#include "ScalarBlocks.h"

namespace rav::transform {

namespace {
constexpr KernelTable kScalar = {bitKernels<BitMatrixTile, NoVectors, PlainLines>(),
                                 byteKernels<1, PixelTile<1>, NoVectors, PlainLines>(),
                                 byteKernels<3, PixelTile<3>, NoVectors, PlainLines>()};
}  // namespace

const KernelTable& scalarKernels() {
  return kScalar;
}

}  // namespace rav::transform
