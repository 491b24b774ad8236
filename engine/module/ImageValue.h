#pragma once

// The host's image values: full userdata holding one LBitmap record with the
// registry's "LBitmap" metatable, which releases the image when collected.

#include "LBitmap"

// Stores the "LBitmap" metatable (__gc, __tostring) in the registry.
// May raise a Lua memory error.
void registerImageMetatable(lua_State* L);

// Pushes a new image value whose bitmap is still null, for the caller to fill
// before the value reaches a script. Raises a Lua memory error; does not
// return then.
LBitmap* newImageValue(lua_State* L);

// The image record at argument `arg`. Raises the standard argument error for
// anything else; does not return then.
LBitmap* checkImage(lua_State* L, int arg);
