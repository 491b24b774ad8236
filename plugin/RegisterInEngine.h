#pragma once

// The plug-in's entry, called by the engine host with its Lua state: stores the
// script commands as globals and writes "registered - Transform plug-in" to
// standard output. Reads nothing from the stack, leaves its height unchanged
// and returns 0. A Lua memory error while storing propagates to the caller.

#include <rav_Transform/Export.h>

struct lua_State;

extern "C" RAV_TRANSFORM_EXPORT int register_in_engine(lua_State* L);
