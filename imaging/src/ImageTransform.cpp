/*
 * Forwards each public operation to a kernel for the image's pixel depth. The operation names its
 * kernel by a pointer to member; run picks the kernel set for 1, 8 or 24 bits, works out the
 * return value and makes the call. That value depends on the arguments alone, so a size query
 * takes the same path and only leaves out the kernel call.
 */
#include <rav_Transform/ImageTransform.h>

#include "transform/Kernels.h"

namespace {

using rav::transform::DepthKernels;
using rav::transform::Kernel;

constexpr uint32_t kUnsupportedDepth = 0xFFFFFFFFu;

// The public frame of every operation: the depth is checked and the kernels
// chosen here once; the kernels see only complete, non-empty images.
uint32_t run(Kernel DepthKernels::*operation, uint32_t width, uint32_t height,
             uint32_t bitsPerPixel, const unsigned char* source, unsigned char* destination) {
  // Chosen on the first call and kept for later ones; if several threads arrive first together,
  // one initialises it while the others wait.
  static const rav::transform::KernelTable& table =
      rav::transform::kernelTable(rav::transform::fastestInstructionSet());
  const DepthKernels* kernels = nullptr;
  uint32_t result = 0;
  switch (bitsPerPixel) {
    case 1:
      kernels = &table.bits;
      result = (width * height + 7u) / 8u;
      break;
    case 8:
      kernels = &table.bytes;
      result = width * height;
      break;
    case 24:
      kernels = &table.triples;
      result = 3u * width * height;
      break;
    default: return kUnsupportedDepth;
  }
  // Tests the dimensions, not the result, which can wrap to 0 for a non-empty image: 65536 x 65536
  // at 8 bits returns 0, yet the kernel runs.
  if (destination != nullptr && width != 0 && height != 0)
    (kernels->*operation)(width, height, source, destination);
  return result;
}

}  // namespace

CImageTransform::CImageTransform() = default;
CImageTransform::CImageTransform(const CImageTransform&) = default;
CImageTransform& CImageTransform::operator=(const CImageTransform&) = default;
CImageTransform::~CImageTransform() = default;

uint32_t CImageTransform::Rotate90(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                   unsigned char* source, unsigned char* destination) {
  // The member pointer selects the operation and the depth selects the set: at 24 bits this calls
  // table.triples.rotate90.
  return run(&DepthKernels::rotate90, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::Rotate180(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                    unsigned char* source, unsigned char* destination) {
  return run(&DepthKernels::rotate180, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::Rotate270(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                    unsigned char* source, unsigned char* destination) {
  return run(&DepthKernels::rotate270, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::VerticalFlip(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                       unsigned char* source, unsigned char* destination) {
  return run(&DepthKernels::verticalFlip, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::HorizontalFlip(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                         unsigned char* source, unsigned char* destination) {
  return run(&DepthKernels::horizontalFlip, width, height, bitsPerPixel, source, destination);
}
