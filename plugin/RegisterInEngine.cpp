/*
 * Publishes the commands to scripts by walking one table of names and functions, so a further
 * command needs only its row there and its header.
 */
#include "RegisterInEngine.h"

#include <cstdio>
#include <lua.hpp>

#include "ColorModeCommands.h"
#include "GeometricCommands.h"
#include "ResizeCommand.h"

namespace {

// The script commands, in the order they are registered.
constexpr luaL_Reg kCommands[] = {
    {"Rotate", Rotate},
    {"VerticalFlip", VerticalFlip},
    {"HorizontalFlip", HorizontalFlip},
    {"ToRGB", ToRGB},
    {"ToIndexed", ToIndexed},
    {"ToGray", ToGray},
    {"ToBW", ToBW},
    {"Resize", Resize},
};

}  // namespace

int register_in_engine(lua_State* L) {
  for (const luaL_Reg& command : kCommands) {
    lua_pushcclosure(L, command.func, 0);
    // Pops the closure just pushed, which keeps the stack level after every round.
    lua_setfield(L, LUA_GLOBALSINDEX, command.name);
  }
  std::fputs("registered - Transform plug-in\n", stdout);
  std::fflush(stdout);
  return 0;
}
