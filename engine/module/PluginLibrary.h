#pragma once

// The system's dynamic loader, as the engine module uses it to load plug-ins:
// the one part of the module that differs between systems.

#include <cstddef>

struct lua_State;

using RegisterInEngine = int (*)(lua_State*);

// Writes into `path` the file `name` in the folder that holds the engine
// module; false when the module's own file is unknown or the result does not
// fit in `size` bytes.
bool fileBesideModule(const char* name, char* path, std::size_t size);

enum class PluginOpening { kLoaded, kNotLoaded, kNoEntry };

// Loads the library at `path` for good and finds its register_in_engine.
// kNotLoaded writes the system's reason into `reason`; kNoEntry unloads the
// library again.
PluginOpening openPlugin(const char* path, RegisterInEngine& entry, char* reason,
                         std::size_t size);
