#pragma once

#include <cstdint>

#include "BitmapLibrary.h"

// A new zero-filled image of `source`'s type and palette, `width` x `height`,
// with the auxiliary word 0; null when it cannot be made. Never throws.
BitmapBuffer* blankImageLike(const BitmapBuffer& source, uint32_t width, uint32_t height) noexcept;
