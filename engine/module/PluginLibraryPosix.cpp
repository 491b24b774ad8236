/*
 * Finds files beside the module and loads plug-ins through the POSIX dynamic loader.
 */
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "PluginLibrary.h"

bool fileBesideModule(const char* name, char* path, std::size_t size) {
  Dl_info module{};
  if (dladdr(reinterpret_cast<void*>(&fileBesideModule), &module) == 0 ||
      module.dli_fname == nullptr)
    return false;
  const char* slash = std::strrchr(module.dli_fname, '/');
  // The folder is the part before the last slash: "/opt/app/engine.so" gives 8 characters,
  // "/opt/app".
  const int folder = slash != nullptr ? static_cast<int>(slash - module.dli_fname) : 1;
  const char* folderName = slash != nullptr ? module.dli_fname : ".";
  const int written = std::snprintf(path, size, "%.*s/%s", folder, folderName, name);
  // snprintf returns the length it needed, so a result equal to `size` was already cut short.
  return written > 0 && static_cast<std::size_t>(written) < size;
}

PluginOpening openPlugin(const char* path, RegisterInEngine& entry, char* reason,
                         std::size_t size) {
  // RTLD_NOW makes an unresolved function fail here instead of at a later call.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::snprintf(reason, size, "%s", dlerror());
    return PluginOpening::kNotLoaded;
  }
  entry = reinterpret_cast<RegisterInEngine>(dlsym(library, "register_in_engine"));
  if (entry != nullptr) return PluginOpening::kLoaded;
  dlclose(library);
  return PluginOpening::kNoEntry;
}
