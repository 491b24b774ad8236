#pragma once

#include <cstdint>

// The canvas of a free rotation and the turn's cosine and sine.
struct RotatedCanvas {
  double cosine;
  double sine;
  uint32_t width;
  uint32_t height;
};

// The smallest canvas that holds a `width` x `height` picture turned by
// `degrees` counter-clockwise: each side the turned picture's extent rounded
// up, rounding noise adding no row or column. False for a non-finite angle, a
// side beyond 32 bits or a canvas of more than kMaxResultPixels pixels, so that
// a turn is refused before any memory is taken for it. Never throws.
bool rotatedCanvas(uint32_t width, uint32_t height, double degrees, RotatedCanvas& canvas) noexcept;
