#pragma once

// Steps that choose what the script's CallBack does. Each leaves the stack as
// it found it; may raise a Lua memory error.

struct lua_State;
struct FuzzSession;

// Sets the global CallBack to one of the script's `callbacks`, or to nil.
void chooseCallback(lua_State* L, FuzzSession& session);

// Sets the global `reentry`: the command and the arguments (with small images
// only) that the re-entering CallBacks call.
void chooseReentry(lua_State* L, FuzzSession& session);
