/*
 * Maps an Operation value to the matching static CImageTransform function, so that callers can
 * loop over operations or take one as a parameter, and hands back that function's result
 * unchanged.
 */
#pragma once

// One CImageTransform operation, chosen by value.

#include <rav_Transform/ImageTransform.h>

#include "ImageTransformReference.h"

namespace reference {

inline uint32_t call(Operation operation, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                     const unsigned char* source, unsigned char* destination) {
  // The interface takes a non-const source it only reads.
  unsigned char* from = const_cast<unsigned char*>(source);
  // Without a default label, compilers that warn about unhandled enumerators can point out an
  // operation added later.
  switch (operation) {
    case Operation::Rotate90:
      return CImageTransform::Rotate90(width, height, bitsPerPixel, from, destination);
    case Operation::Rotate180:
      return CImageTransform::Rotate180(width, height, bitsPerPixel, from, destination);
    case Operation::Rotate270:
      return CImageTransform::Rotate270(width, height, bitsPerPixel, from, destination);
    case Operation::VerticalFlip:
      return CImageTransform::VerticalFlip(width, height, bitsPerPixel, from, destination);
    case Operation::HorizontalFlip:
      return CImageTransform::HorizontalFlip(width, height, bitsPerPixel, from, destination);
  }
  // Reached when the value matches no case: nothing was called and the destination is untouched.
  return 0;
}

}  // namespace reference
