#pragma once

// Internal interface between the public frame of CImageTransform and the pixel
// kernels. Each instruction set provides a full table of kernels; the frame picks
// the fastest table the CPU supports, tests may pick any available one.

#include <cstddef>
#include <cstdint>

#include "../cpu/ProcessorFeatures.h"

namespace rav::transform {

// Moves every pixel of a complete, non-empty source image (width x height) to its
// place in a separate destination image. Sizes are in pixels.
using Kernel = void (*)(size_t width, size_t height, const uint8_t* source, uint8_t* destination);

// The five operations at one pixel depth.
struct DepthKernels {
  Kernel rotate90;
  Kernel rotate180;
  Kernel rotate270;
  Kernel verticalFlip;
  Kernel horizontalFlip;
};

struct KernelTable {
  DepthKernels bits;     // 1 bit per pixel
  DepthKernels bytes;    // 8 bits per pixel
  DepthKernels triples;  // 24 bits per pixel
};

using cpu::InstructionSet;

// Whether this build has kernels for `set` and the running CPU can execute
// them: SSE2 for the SSE2 table, AVX2 for the AVX2 one, AVX2 with AVX-512 F,
// BW, VL and VBMI and GFNI for the AVX-512 one.
bool isAvailable(InstructionSet set);

// The fastest available set; decided once per process.
InstructionSet fastestInstructionSet();

// The kernels of an available set.
const KernelTable& kernelTable(InstructionSet set);

// The tables of the individual sets; each is defined only where it builds.
const KernelTable& scalarKernels();
const KernelTable& sse2Kernels();
const KernelTable& avx2Kernels();
const KernelTable& avx512Kernels();

}  // namespace rav::transform
