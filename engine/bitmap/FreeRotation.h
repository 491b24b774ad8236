#pragma once

#include "BitmapLibrary.h"

// `source` turned by `degrees` counter-clockwise about its centre onto the
// smallest canvas that holds the whole turned picture. Types 3, 4, 5 and 7 are
// sampled bilinearly, types 6 and 8 take the nearest pixel; canvas pixels that
// the picture does not cover are 0. Null for a non-finite angle, a canvas of
// more than kMaxResultPixels pixels (refused before any memory is taken), or
// when the image cannot be made. Never throws.
BitmapBuffer* rotateFreely(const BitmapBuffer& source, double degrees) noexcept;
