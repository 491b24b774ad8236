#pragma once

// Where a command finds its arguments. Commands read their arguments from the
// top of their stack frame downwards, popping each once read. A call with fewer
// values than the command reads must not reach below its own frame (under
// LuaJIT the slot below an empty frame even reads as a number), so on an empty
// frame the absent first argument stands in for the top value.

#include <lua.hpp>

// The index of the command's top argument: -1, or 1 (no value) on an empty frame.
inline int topArgument(lua_State* L) {
  return lua_gettop(L) > 0 ? -1 : 1;
}

// Pops the command's top argument; an empty frame has nothing to pop.
inline void popArgument(lua_State* L) {
  if (lua_gettop(L) > 0) lua_settop(L, -2);
}
