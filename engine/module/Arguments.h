#pragma once

#include <lua.hpp>

// The whole number at argument `arg`, between `least` and `most`. Raises the
// standard argument error naming `what` for anything else; does not return
// then.
lua_Number checkWhole(lua_State* L, int arg, lua_Number least, lua_Number most, const char* what);

// The whole number in the field `name` of the table at argument `arg`, between
// `least` and `most`, or `absent` when the field is nil. Raises the standard
// argument error of `arg`, naming the field, for anything else; does not
// return then.
lua_Number checkWholeField(lua_State* L, int arg, const char* name, lua_Number least,
                           lua_Number most, lua_Number absent);
