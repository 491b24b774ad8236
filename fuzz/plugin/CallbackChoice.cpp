/*
 * Picks the script's CallBack and the command it may call in turn, and leaves in the session what
 * callCommand needs to check notifications and to budget the nested work.
 */
#include "CallbackChoice.h"

#include <lua.hpp>

#include "ArgumentValues.h"
#include "CallArguments.h"
#include "FuzzSession.h"

namespace {

bool flagOf(lua_State* L, const char* name) {
  lua_getfield(L, -1, name);
  const bool flag = lua_toboolean(L, -1) != 0;
  // Pops the flag, so the entry's table is on top again for the next lookup.
  lua_settop(L, -2);
  return flag;
}

}  // namespace

void chooseCallback(lua_State* L, FuzzSession& session) {
  lua_getglobal(L, "callbacks");
  // With 3 callbacks the draw is 0 to 3: 0 stands for nil, the rest are indices into the Lua
  // array.
  const int choice = static_cast<int>(session.input.below(lua_objlen(L, -1) + 1));
  if (choice == 0) {
    session.callbackRecords = session.callbackReenters = false;
    lua_pushnil(L);
  } else {
    lua_rawgeti(L, -1, choice);
    session.callbackRecords = flagOf(L, "records");
    session.callbackReenters = flagOf(L, "reenters");
    lua_getfield(L, -1, "call");
    // Leaves just the function, so both branches hand one value to lua_setglobal.
    lua_remove(L, -2);
  }
  lua_setglobal(L, "CallBack");
  lua_settop(L, -2);
}

void chooseReentry(lua_State* L, FuzzSession& session) {
  constexpr uint32_t kMaxReentryArguments = 4;
  const CommandInfo& command = pickCommand(session.input);
  const int count = static_cast<int>(session.input.below(kMaxReentryArguments + 1));
  CallArguments arguments{};
  lua_createtable(L, count, 2);
  lua_pushstring(L, command.name);
  lua_setfield(L, -2, "command");
  for (int i = 1; i <= count; ++i) {
    // Noted first, because lua_rawseti pops the value.
    noteArgument(L, arguments, pushAnyValue(L, session, true));
    lua_rawseti(L, -2, i);
  }
  // Stored explicitly, since nil arguments leave holes that make the table's length unreliable.
  lua_pushinteger(L, count);
  lua_setfield(L, -2, "n");
  lua_setglobal(L, "reentry");
  session.reentryWork = workOf(command, arguments);
}
