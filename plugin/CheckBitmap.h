#pragma once

#include "LBitmap"

// The argument check of every command: returns the LBitmap record of the value
// on top of the command's frame and leaves the value there. A value that is not
// a full userdata with the registry's "LBitmap" metatable (or no value at all)
// raises the Lua library's argument error; does not return then. A null record
// is reported ("##err_argumrnt_not_LBitmap##") and gives null.
LBitmap* checkBitmap(lua_State* L);
