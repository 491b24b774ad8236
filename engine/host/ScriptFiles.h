#pragma once

// The host's Lua reads and names files as the engine module does (FileNames.h:
// UTF-8 on Windows), so that the names in arg, which the host passes in that
// form, open with the standard libraries' functions too.

#include <lua.hpp>

// luaL_loadfile of the file called `name`, or of standard input when `name`
// is null, with the same results and messages.
int loadScriptFile(lua_State* L, const char* name);

// Replaces dofile, loadfile, io.open, io.lines, io.input, io.output, os.remove
// and os.rename, once the standard libraries are open, with forms that behave
// the same but name files as the engine does. Raises on a Lua error.
void nameScriptFilesAsTheEngine(lua_State* L);
