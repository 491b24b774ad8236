#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "ModuleFunctions.h"

// Defined by the module's entry; its address tells where the module lies.
extern "C" int luaopen_engine(lua_State* L);

namespace {

using RegisterInEngine = int (*)(lua_State*);

// The plug-in file beside this module, written into `path`; false when the
// module's own file is unknown or the name does not fit.
bool pluginBesideModule(char* path, std::size_t size) {
  Dl_info module{};
  if (dladdr(reinterpret_cast<void*>(&luaopen_engine), &module) == 0 || module.dli_fname == nullptr)
    return false;
  const char* slash = std::strrchr(module.dli_fname, '/');
  const int folder = slash != nullptr ? static_cast<int>(slash - module.dli_fname) : 1;
  const char* folderName = slash != nullptr ? module.dli_fname : ".";
  const int written = std::snprintf(path, size, "%.*s/%s", folder, folderName, ENGINE_PLUGIN_FILE);
  return written > 0 && static_cast<std::size_t>(written) < size;
}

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
    if (!pluginBesideModule(besideModule, sizeof besideModule))
      return failure(L, "cannot find the plug-in %s: %s", ENGINE_PLUGIN_FILE,
                     "the engine module's folder is unknown");
    path = besideModule;
  }
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return failure(L, "cannot load the plug-in '%s': %s", path, dlerror());
  auto entry = reinterpret_cast<RegisterInEngine>(dlsym(library, "register_in_engine"));
  if (entry == nullptr) {
    dlclose(library);
    return failure(L, "cannot load the plug-in '%s': %s", path, "it has no register_in_engine");
  }
  entry(L);
  lua_pushboolean(L, 1);
  return 1;
}
