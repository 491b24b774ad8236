/*
 * Turns and mirrors images by handing them to the CImageTransform kernels. The canvas is made
 * first, with its sides exchanged for quarter turns, and then filled in one of three ways: a plain
 * copy for Identity, one kernel call for depths the kernels take, or one call per byte plane for
 * the rest. A failure after the canvas exists frees it before null is returned.
 */
#include "OrthogonalTransform.h"

#include <rav_Transform/ImageTransform.h>

#include <cstring>
#include <memory>
#include <new>

#include "BlankImage.h"
#include "PixelLayout.h"

namespace {

using Kernel = uint32_t (*)(uint32_t, uint32_t, uint32_t, unsigned char*, unsigned char*);

Kernel kernelOf(Orthogonal operation) {
  switch (operation) {
    case Orthogonal::Rotate90: return &CImageTransform::Rotate90;
    case Orthogonal::Rotate180: return &CImageTransform::Rotate180;
    case Orthogonal::Rotate270: return &CImageTransform::Rotate270;
    case Orthogonal::VerticalFlip: return &CImageTransform::VerticalFlip;
    case Orthogonal::HorizontalFlip: return &CImageTransform::HorizontalFlip;
    case Orthogonal::Identity: break;
  }
  return nullptr;
}

bool swapsSides(Orthogonal operation) {
  return operation == Orthogonal::Rotate90 || operation == Orthogonal::Rotate270;
}

// The depth at which the kernels take this type's pixels whole, or 0 for the
// 16- and 32-bit types, which they do not take.
uint32_t kernelDepth(int32_t imageType) {
  switch (imageType) {
    case kBitmapRGB: return 24;
    case kBitmapGray:
    case kBitmapIndexed: return 8;
    case kBitmapBW: return 1;
    default: return 0;
  }
}

// Moves the pixels one byte plane at a time through the 8-bit kernel: every
// byte of a pixel goes where the whole pixel goes.
bool transformPlanes(Kernel kernel, const BitmapBuffer& source, BitmapBuffer& destination) {
  // Each plane is a tightly packed 8-bit image of the source's size, one byte per pixel.
  const std::size_t count = std::size_t{source.width} * source.height;
  const uint32_t pixelBytes = bitmap_layout::bytesPerPixel(source.imageType);
  // The caller is noexcept, so running out of memory must come back as false and not as an
  // exception.
  std::unique_ptr<unsigned char[]> plane(new (std::nothrow) unsigned char[count]);
  std::unique_ptr<unsigned char[]> moved(new (std::nothrow) unsigned char[count]);
  if (plane == nullptr || moved == nullptr) return false;
  for (uint32_t byte = 0; byte < pixelBytes; ++byte) {
    // Byte 1 of pixel 2 in a 4-byte type is read from offset 9.
    for (std::size_t i = 0; i < count; ++i) plane[i] = source.pixels[i * pixelBytes + byte];
    // The kernel is given the source's sides, even when the result has them exchanged.
    kernel(source.width, source.height, 8, plane.get(), moved.get());
    for (std::size_t i = 0; i < count; ++i) destination.pixels[i * pixelBytes + byte] = moved[i];
  }
  return true;
}

}  // namespace

BitmapBuffer* transformOrthogonally(const BitmapBuffer& source, Orthogonal operation) noexcept {
  const bool swap = swapsSides(operation);
  BitmapBuffer* destination = blankImageLike(source, swap ? source.height : source.width,
                                             swap ? source.width : source.height);
  if (destination == nullptr) return nullptr;
  const Kernel kernel = kernelOf(operation);
  // A null kernel means Identity; the sides were not exchanged, so the rows can be copied as one
  // block.
  if (kernel == nullptr) {
    std::memcpy(destination->pixels, source.pixels, std::size_t{source.RowBytes()} * source.height);
  } else if (const uint32_t depth = kernelDepth(source.imageType); depth != 0) {
    kernel(source.width, source.height, depth, source.pixels, destination->pixels);
  } else if (!transformPlanes(kernel, source, *destination)) {
    delete destination;
    return nullptr;
  }
  return destination;
}
