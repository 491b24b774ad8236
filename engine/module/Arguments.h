#pragma once

#include <lua.hpp>

// The whole number at argument `arg`, between `least` and `most`. Raises the
// standard argument error naming `what` for anything else; does not return
// then.
lua_Number checkWhole(lua_State* L, int arg, lua_Number least, lua_Number most, const char* what);
