#pragma once

// The values the fuzzer passes to the commands. Every number among them, and
// every numeric string, read as Resize reads a size, is either at most
// kMaxSide or a size that Resize refuses before it allocates anything (below
// 8 or above 40000): the fuzzer never passes an accepted size above its cap.
// Each function pushes one value and returns whether it is an image held by
// the pool. Any may raise a Lua memory error.

struct lua_State;
struct FuzzSession;

// Any kind of value: numbers (NaN, infinities, huge and fractional ones
// among them), numeric and other strings, nil, booleans, tables, light and
// foreign userdata, functions, threads, and images (of the pool, possibly
// released, or new ones that nothing else holds). With `smallImagesOnly`,
// images have sides up to kMaxReentrySide.
bool pushAnyValue(lua_State* L, FuzzSession& session, bool smallImagesOnly);

// An image of the pool, or now and then a new one that nothing else holds.
bool pushImageArgument(lua_State* L, FuzzSession& session);

// A number or a numeric string: any angle.
bool pushAngle(lua_State* L, FuzzSession& session);

// A number or a numeric string: a size from 8 to kMaxSide, one below 8, or
// one far out of range (2^31, 2^32 + 8, 50000, NaN and the like).
bool pushSize(lua_State* L, FuzzSession& session);

// A text that is no number: the quality texts and others.
bool pushQualityText(lua_State* L, FuzzSession& session);
