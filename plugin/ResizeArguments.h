#pragma once

// What Resize makes of its quality and size arguments, apart from the Lua stack.

#include <cstdint>
#include <lua.hpp>

#include "BitmapLibrary.h"

// Largest accepted width or height, and area: the most pixels the bitmap
// library makes, compared with a signed 32-bit product.
static_assert(bbTransformations::kMaxResultPixels <= INT32_MAX, "the area fits int32_t");
constexpr int32_t kMaxResizeSide = 40000;
constexpr int32_t kMaxResizeArea = static_cast<int32_t>(bbTransformations::kMaxResultPixels);
// Smallest accepted width or height.
constexpr int32_t kMinResizeSide = 8;

// The resize mode a quality text selects, compared exactly: "Bad" nearest
// neighbour, "Good" bilinear, any other text the high-quality filter.
bbTransformations::resizeType resizeTypeOf(const char* quality);

// A size argument as a signed 32-bit integer, from its number and from the
// integer luaL_checkinteger made of it. In the range, the integer: the host
// Lua's own handling of fractions stays. A number beyond the range (infinities
// included) becomes the range's nearer end, on every build, whatever the host
// Lua's integer conversion made of it (a 32-bit lua_Integer keeps the low 32
// bits, or gives -2^31), so that every build refuses the same sizes. NaN
// becomes the lowest value, a size too small.
int32_t clampedSize(lua_Number number, lua_Integer integer);

// The message that refuses `width` x `height`, or null when both are accepted.
// Too large (the area, a signed 32-bit product that wraps around, above
// kMaxResizeArea, or a side above kMaxResizeSide) is tested before too small
// (a side below kMinResizeSide).
const char* sizeRefusal(int32_t width, int32_t height);
