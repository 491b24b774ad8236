#pragma once

// The images the fuzzer works on: made by the engine module's engine.new,
// filled from the input, and kept in the script's table `images` (slots 1 to
// FuzzSession::images) together with the images the commands return. Each
// function leaves the stack as it found it unless it says what it pushes; any
// may raise a Lua memory error.

#include <cstdint>

struct lua_State;
struct FuzzSession;

// Pushes a new image of any type with sides up to `maxSide` (and within the
// input's pixel budget), filled from the input; pushes nil if engine.new
// refuses it.
void pushNewImage(lua_State* L, FuzzSession& session, uint32_t maxSide);

// Pushes an image of the pool, which may have been released, and returns true;
// or, when the pool is empty or (with `smallOnly`) the chosen image has a side
// above kMaxReentrySide, pushes a new small image and returns false.
bool pushPoolImage(lua_State* L, FuzzSession& session, bool smallOnly);

// Stores the image at `index` (absolute) in the pool, in a free slot or in
// place of an older image.
void storeInPool(lua_State* L, FuzzSession& session, int index);

// Steps on the pool. Adds a new image with sides up to kMaxSide.
void addPoolImage(lua_State* L, FuzzSession& session);
// Releases an image's bitmap through the metatable's __gc, as a script may.
void releasePoolImage(lua_State* L, FuzzSession& session);
// engine.set, engine.set_palette and engine.set_aux on an image of the pool,
// with places and values from the input, some of them out of range.
void setPoolPixel(lua_State* L, FuzzSession& session);
void setPoolPaletteEntry(lua_State* L, FuzzSession& session);
void setPoolAux(lua_State* L, FuzzSession& session);
