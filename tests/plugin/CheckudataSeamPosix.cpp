// This test program's own luaL_checkudata, which the plug-in's objects linked
// into it call instead of the Lua library's: it answers null on demand (the Lua
// library never does: it returns the record or raises) and otherwise forwards
// to the library's.
#include "CheckudataSeam.h"

#include <dlfcn.h>

#include <lua.hpp>

bool checkudataAnswersNull = false;

extern "C" void* luaL_checkudata(lua_State* L, int index, const char* name) {
  if (checkudataAnswersNull) return nullptr;
  using Check = void* (*)(lua_State*, int, const char*);
  static const auto library = reinterpret_cast<Check>(dlsym(RTLD_NEXT, "luaL_checkudata"));
  return library(L, index, name);
}
