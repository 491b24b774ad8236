#pragma once

// What Resize makes of its quality and size arguments, apart from the Lua stack.

#include <cstdint>
#include <lua.hpp>

#include "BitmapLibrary.h"

// Largest accepted width or height, and area.
constexpr int32_t kMaxResizeSide = 40000;
constexpr int32_t kMaxResizeArea = 400000000;
// Smallest accepted width or height.
constexpr int32_t kMinResizeSide = 8;

// The resize mode a quality text selects, compared exactly: "Bad" nearest
// neighbour, "Good" bilinear, any other text the high-quality filter.
bbTransformations::resizeType resizeTypeOf(const char* quality);

// A size as luaL_checkinteger yields it, held as a signed 32-bit integer. A
// value beyond that range becomes the range's nearer end rather than wrapping,
// so that it is refused like any other size out of range.
int32_t clampedSize(lua_Integer size);

// The message that refuses `width` x `height`, or null when both are accepted.
// Too large (the area, a signed 32-bit product that wraps around, above
// kMaxResizeArea, or a side above kMaxResizeSide) is tested before too small
// (a side below kMinResizeSide).
const char* sizeRefusal(int32_t width, int32_t height);
