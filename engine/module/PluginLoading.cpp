#include "ModuleFunctions.h"
#include "PluginLibrary.h"

namespace {

int failure(lua_State* L, const char* format, const char* path, const char* reason) {
  lua_pushnil(L);
  lua_pushfstring(L, format, path, reason);
  return 2;
}

}  // namespace

// engine.load_plugin([path]): loads the plug-in (by default the one beside
// this module) and registers it in the calling state; true, or nil and a
// message. The library stays loaded: its functions are now in the state.
int loadPlugin(lua_State* L) {
  const char* path = luaL_optstring(L, 1, nullptr);
  char besideModule[4096];
  if (path == nullptr) {
    if (!fileBesideModule(ENGINE_PLUGIN_FILE, besideModule, sizeof besideModule))
      return failure(L, "cannot find the plug-in %s: %s", ENGINE_PLUGIN_FILE,
                     "the engine module's folder is unknown");
    path = besideModule;
  }
  RegisterInEngine entry = nullptr;
  char reason[1024];
  switch (openPlugin(path, entry, reason, sizeof reason)) {
    case PluginOpening::kNotLoaded:
      return failure(L, "cannot load the plug-in '%s': %s", path, reason);
    case PluginOpening::kNoEntry:
      return failure(L, "cannot load the plug-in '%s': %s", path, "it has no register_in_engine");
    case PluginOpening::kLoaded:
      break;
  }
  entry(L);
  lua_pushboolean(L, 1);
  return 1;
}
