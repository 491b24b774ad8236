#pragma once

// One step that calls a command: the command and its arguments chosen by the
// input (well-formed or random), the call made with lua_pcall, and its outcome
// checked. Leaves the stack as it found it; may raise a Lua memory error.

struct lua_State;
struct FuzzSession;

void callCommand(lua_State* L, FuzzSession& session);
