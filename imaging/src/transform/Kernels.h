#pragma once

// The kernels' words, as the code in this folder uses them:
//   bits, bytes, triples  pixels of 1, 8 and 24 bits: the three depths of a KernelTable
//   line       64 bytes on a 64-byte boundary, what caches and streamed stores move whole
//   unit       what a line is counted in: a pixel of one or three bytes, or a byte
//   streamed   stored past the caches (non-temporal), whole lines only, then fenced
//   policy     a template argument bringing one set's blocks (Tile, Reverse, Lines, Vector)
//   tile       the pixels that one Tile::transpose turns at once
//   lane       a source row's bytes that a 1-bit tile reads; in a vector, one element
//   block      tiles visited together, most through a stack copy of their pieces
//   piece      the part of one destination row that a block (or a tile) writes
//   run        consecutive source pixels of one row; in line tiles, 64 source columns
//   span       in line tiles, 64 source rows (64 destination columns)
//   band       rows of a block copied to the stack; in line tiles, a span or a run
//   line tile  64 x 64 pixels whose every destination row is one or three whole lines
//   seam       a destination line across two neighbouring rows, written by a seam tile
//   region     a rectangle of source pixels; a strip: one at the image's edges
//   matrix     8 x 8 pixels of 1 bit, one byte per row
//   group      8 source rows of 1 bit (one destination byte), or 8 vectors of a GFNI pass
//   slot       a 64-byte place in the stack copy of a GFNI block
//   chunk      the pixels of one step of a row reversal's vector loop
//   range      the units of a row that whole vectors (when streaming, whole lines) cover
//   part       what a Reverse policy moves outside its range (reversePart)
//   shift      the count of a 1-bit row's padding bits, by which its reversal shifts
//   merged     written under a mask, the destination's other bits kept
//   staged     copied through a buffer on the stack
//   phase      a 24-bit line's byte offset modulo 3; its window: the vector read for it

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
// them: SSE2 for the SSE2 table, SSSE3 and SSE4.1 for the SSE4.1 one, AVX2 for
// the AVX2 one, AVX2 with AVX-512 F, BW, VL and VBMI and GFNI for the AVX-512
// one.
bool isAvailable(InstructionSet set);

// The fastest available set; decided once per process.
InstructionSet fastestInstructionSet();

// The kernels of an available set.
const KernelTable& kernelTable(InstructionSet set);

// The tables of the individual sets; each is defined only where it builds.
const KernelTable& scalarKernels();
const KernelTable& sse2Kernels();
const KernelTable& sse41Kernels();
const KernelTable& avx2Kernels();
const KernelTable& avx512Kernels();

}  // namespace rav::transform
