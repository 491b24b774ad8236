/*
 * Reads whole numbers from Lua arguments and table fields, with both functions sharing one check
 * of wholeness and range.
 */
#include "Arguments.h"

#include <cmath>

namespace {

// Raises the argument error of `arg` unless `value` is whole and in range.
void checkWholeValue(lua_State* L, int arg, lua_Number value, lua_Number least, lua_Number most,
                     const char* what) {
  // NaN differs from itself, so it stops here; an infinity equals its floor and is left to the
  // range test.
  if (value != std::floor(value))
    luaL_argerror(L, arg, lua_pushfstring(L, "%s must be a whole number, got %f", what, value));
  if (value < least || value > most)
    luaL_argerror(L, arg,
                  lua_pushfstring(L, "%s must be in %f..%f, got %f", what, least, most, value));
}

}  // namespace

lua_Number checkWhole(lua_State* L, int arg, lua_Number least, lua_Number most, const char* what) {
  const lua_Number value = luaL_checknumber(L, arg);
  checkWholeValue(L, arg, value, least, most, what);
  return value;
}

// `absent` comes back unchecked, so it may lie outside the range. A numeric string such as "90"
// passes as 90. Each return leaves the stack as it was.
lua_Number checkWholeField(lua_State* L, int arg, const char* name, lua_Number least,
                           lua_Number most, lua_Number absent) {
  lua_getfield(L, arg, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return absent;
  }
  if (lua_isnumber(L, -1) == 0)
    luaL_argerror(L, arg,
                  lua_pushfstring(L, "%s must be a number, got %s", name, luaL_typename(L, -1)));
  const lua_Number value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  checkWholeValue(L, arg, value, least, most, name);
  return value;
}
