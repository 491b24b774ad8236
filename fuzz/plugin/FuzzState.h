#pragma once

// The Lua state of one fuzz input: PUC Lua 5.1 with its standard libraries,
// the real engine module (for LBitmap images), the script prelude, and the
// plug-in registered by calling register_in_engine directly, so that the
// plug-in objects linked into this program, with their no-op pause, serve.

struct lua_State;

// Loads the engine module once for the whole run and keeps it loaded: each
// state's require then finds it in place, and its coverage counters stay
// mapped for libFuzzer.
void keepEngineModuleLoaded();

// A new state, set up; fails the run if it cannot be made.
lua_State* openFuzzState();
