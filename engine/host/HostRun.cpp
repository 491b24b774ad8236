#include "HostRun.h"

#include <cstdio>
#include <cstring>

#include "ModuleSearch.h"
#include "ScriptFiles.h"

namespace {

// The default CallBack: each notification on its own line of standard output.
int printNotification(lua_State* L) {
  const char* text = luaL_checkstring(L, 1);
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}

// Message handler of the script's call: the message and a traceback.
int addTraceback(lua_State* L) {
  if (lua_tostring(L, 1) == nullptr)
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  else
    lua_pushvalue(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, "debug");
  if (!lua_istable(L, -1)) {
    lua_settop(L, -2);
    return 1;
  }
  lua_getfield(L, -1, "traceback");
  lua_pushvalue(L, -3);
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// Puts the folders where the engine module is built and installed, relative
// to the program, first in package.cpath. Raises on a Lua error.
void findModulesBesideProgram(lua_State* L) {
  char patterns[8192];
  if (!modulePatternsBesideProgram(patterns, sizeof patterns)) return;
  lua_getfield(L, LUA_GLOBALSINDEX, "package");
  lua_getfield(L, -1, "cpath");
  lua_pushfstring(L, "%s%s", patterns, lua_tostring(L, -1));
  lua_setfield(L, -3, "cpath");
  lua_settop(L, -3);
}

// Calls engine.load_plugin(path) with the module table on top; raises its
// message when it fails.
void loadPlugin(lua_State* L, const char* path) {
  lua_getfield(L, -1, "load_plugin");
  if (path != nullptr)
    lua_pushstring(L, path);
  else
    lua_pushnil(L);
  lua_call(L, 1, 2);
  if (lua_isnil(L, -2)) lua_error(L);
  lua_settop(L, -3);
}

// arg[0] is the script, arg[1..] its arguments, arg[-1..] the program and the
// options before the script, as the lua interpreter sets it.
void setArgTable(lua_State* L, int argc, char** argv, int script) {
  lua_createtable(L, argc - script - 1, script);
  for (int i = 0; i < argc; ++i) {
    lua_pushstring(L, argv[i]);
    lua_rawseti(L, -2, i - script);
  }
  lua_setfield(L, LUA_GLOBALSINDEX, "arg");
}

}  // namespace

int runScript(lua_State* L) {
  const auto* run = static_cast<const HostRun*>(lua_touserdata(L, 1));
  const int script = run->options->script;
  luaL_openlibs(L);
  nameScriptFilesAsTheEngine(L);
  findModulesBesideProgram(L);

  lua_getfield(L, LUA_GLOBALSINDEX, "require");
  lua_pushstring(L, "engine");
  lua_call(L, 1, 1);
  lua_pushcfunction(L, printNotification);
  lua_setfield(L, LUA_GLOBALSINDEX, "CallBack");
  loadPlugin(L, run->options->plugin);
  lua_settop(L, 0);

  setArgTable(L, run->argc, run->argv, script);
  lua_pushcfunction(L, addTraceback);
  const char* path = run->argv[script];
  if (loadScriptFile(L, std::strcmp(path, "-") == 0 ? nullptr : path) != 0) lua_error(L);
  for (int i = script + 1; i < run->argc; ++i) lua_pushstring(L, run->argv[i]);
  if (lua_pcall(L, run->argc - script - 1, 0, 1) != 0) lua_error(L);
  return 0;
}
