#pragma once

// Protected calls from the fuzzer's own code.

struct lua_State;

// Calls the function below the `arguments` on top of the stack with lua_pcall.
// On success leaves `results` values and returns true; on an error, which must
// be a runtime error with a text, pops the message and returns false.
bool callProtected(lua_State* L, int arguments, int results);

// Pushes engine.<name>, the engine module's function.
void pushEngineFunction(lua_State* L, const char* name);
