#pragma once

#include "BitmapLibrary.h"

// Fills `result`, an image of `source`'s type, by taking for each of its
// pixels the source pixel under the pixel's centre: column x samples source
// column floor((x + 0.5) * source width / result width), and rows likewise,
// so an enlargement by a whole factor repeats every pixel exactly. Works on
// every type, packed 1-bit included. False when the column map cannot be had.
// Never throws.
bool resampleNearest(const BitmapBuffer& source, BitmapBuffer& result) noexcept;
