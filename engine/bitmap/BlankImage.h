#pragma once

#include <cstdint>

#include "BitmapLibrary.h"

// Whether a result of `width` x `height` is within the kMaxResultPixels pixels
// that the transformations make.
constexpr bool resultAreaAllowed(uint32_t width, uint32_t height) {
  return uint64_t{width} * height <= bbTransformations::kMaxResultPixels;
}

// A new zero-filled image of `source`'s type and palette, `width` x `height`,
// with the auxiliary word 0; null when it cannot be made. Never throws.
BitmapBuffer* blankImageLike(const BitmapBuffer& source, uint32_t width, uint32_t height) noexcept;
