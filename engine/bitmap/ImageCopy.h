#pragma once

#include "BitmapLibrary.h"

// A new image equal to `source` in type, size, pixels and palette, with the
// auxiliary word 0 as on every image the library makes; null when it cannot
// be made. Never throws.
BitmapBuffer* imageCopy(const BitmapBuffer& source) noexcept;
