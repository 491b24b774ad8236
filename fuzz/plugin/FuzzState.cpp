/*
 * Builds a ready Lua state for an input: libraries, module path, prelude, then the plug-in's
 * commands, all inside one protected call. The engine module is loaded separately, before any
 * state exists, and outlives them all.
 */
#include "FuzzState.h"

#include <dlfcn.h>

#include <cstring>
#include <lua.hpp>

#include "FuzzCheck.h"
#include "FuzzLimits.h"
#include "RegisterInEngine.h"
#include "ScriptPrelude.h"

namespace {

int setUpState(lua_State* L) {
  luaL_openlibs(L);
  lua_getglobal(L, "package");
  // Must precede the prelude, whose first statement requires "engine" and finds it through this
  // path.
  lua_pushstring(L, ENGINE_MODULE_FOLDER "/?.so");
  lua_setfield(L, -2, "cpath");
  lua_settop(L, 0);
  lua_pushinteger(L, kReentryDepth);
  lua_setglobal(L, "maxDepth");
  if (luaL_loadbuffer(L, kScriptPrelude, std::strlen(kScriptPrelude), "=prelude") != 0)
    lua_error(L);
  lua_call(L, 0, 0);
  register_in_engine(L);
  return 0;
}

}  // namespace

void keepEngineModuleLoaded() {
  // RTLD_NODELETE keeps the module mapped even after a closing state unloads its own handle.
  fuzz::check(dlopen(ENGINE_MODULE_FILE, RTLD_NOW | RTLD_NODELETE) != nullptr,
              "cannot load the engine module: %s", dlerror());
}

lua_State* openFuzzState() {
  lua_State* L = luaL_newstate();
  fuzz::check(L != nullptr, "no Lua state");
  // An error raised outside a protected call would reach Lua's panic function and end the process
  // without the message checked below.
  const int status = lua_cpcall(L, setUpState, nullptr);
  fuzz::check(status == 0, "setting up the state failed: %s",
              lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "no message");
  fuzz::check(lua_gettop(L) == 0, "setting up the state left %d values", lua_gettop(L));
  return L;
}
