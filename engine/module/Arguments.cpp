#include "Arguments.h"

#include <cmath>

lua_Number checkWhole(lua_State* L, int arg, lua_Number least, lua_Number most, const char* what) {
  const lua_Number value = luaL_checknumber(L, arg);
  if (value != std::floor(value))
    luaL_argerror(L, arg, lua_pushfstring(L, "%s must be a whole number, got %f", what, value));
  if (value < least || value > most)
    luaL_argerror(L, arg,
                  lua_pushfstring(L, "%s must be in %f..%f, got %f", what, least, most, value));
  return value;
}
