#pragma once

#include <cstdint>

#include "BitmapLibrary.h"

// A rectangle of an image, in pixels: its left column, top row and size.
struct Cell {
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
};

// Draws `picture`, of any type, into `cell` of `target`, an RGB image that
// holds the whole cell: scaled to the largest size of its proportions that fits
// the cell (Catmull-Rom bicubic, filtered over each result pixel's whole source
// area when shrinking), as RGB (alpha dropped, 16-bit grey reduced to 8 bits,
// 1-bit pixels black and white, indexed pixels through the palette) and centred,
// the rest of the cell left as it was. 1-bit and indexed pictures are converted
// to RGB before scaling, so that their pixels blend; the others are scaled in
// their own type first (RGBA colours weighted by alpha). The scaled picture is
// complete before the target is touched, so `picture` may be `target` itself.
// False, with the target unchanged, when the scaled picture cannot be made.
// Never throws.
bool drawInCell(BitmapBuffer& target, const BitmapBuffer& picture, const Cell& cell) noexcept;
