/*
 * Wraps lua_pcall so that each call either yields exactly the results asked for or is cleanly
 * undone, and fetches engine functions to be called that way.
 */
#include "LuaCalls.h"

#include <lua.hpp>

#include "FuzzCheck.h"

bool callProtected(lua_State* L, int arguments, int results) {
  // The height below the function: with only a function and 3 arguments on the stack, 4 - 3 - 1 =
  // 0.
  const int base = lua_gettop(L) - arguments - 1;
  const int status = lua_pcall(L, arguments, results, 0);
  if (status == 0) {
    fuzz::check(lua_gettop(L) == base + results, "a protected call left %d values, not %d",
                lua_gettop(L) - base, results);
    return true;
  }
  // Running out of memory has another status, so it fails the run here.
  fuzz::check(status == LUA_ERRRUN && lua_type(L, -1) == LUA_TSTRING,
              "a protected call ended with status %d and a %s", status, luaL_typename(L, -1));
  fuzz::check(lua_gettop(L) == base + 1, "a failed protected call left %d values, not 1",
              lua_gettop(L) - base);
  lua_settop(L, base);
  return false;
}

void pushEngineFunction(lua_State* L, const char* name) {
  lua_getglobal(L, "engine");
  lua_getfield(L, -1, name);
  lua_remove(L, -2);
  fuzz::check(lua_isfunction(L, -1), "the engine module has no function %s", name);
}
