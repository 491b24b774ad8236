/*
 * Checks what register_in_engine leaves behind: the commands as globals, an unchanged stack and
 * one line on standard output per call. Each test makes a host state of its own and registers
 * inside an output capture, so that the line can be compared or kept out of the test's output. The
 * expected names, functions and storing order come from one table, kCommands.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "ColorModeCommands.h"
#include "GeometricCommands.h"
#include "OutputCapture.h"
#include "PluginFixture.h"
#include "RegisterInEngine.h"
#include "ResizeCommand.h"

namespace {

struct Command {
  const char* name;
  lua_CFunction function;
};

// The order counts: one test compares the stored names with this list from first to last, so a new
// command belongs at the position where it is registered.
constexpr Command kCommands[] = {
    {"Rotate", Rotate},
    {"VerticalFlip", VerticalFlip},
    {"HorizontalFlip", HorizontalFlip},
    {"ToRGB", ToRGB},
    {"ToIndexed", ToIndexed},
    {"ToGray", ToGray},
    {"ToBW", ToBW},
    {"Resize", Resize},
};

constexpr char kLine[] = "registered - Transform plug-in\n";

lua_CFunction globalFunction(lua_State* L, const char* name) {
  lua_getfield(L, LUA_GLOBALSINDEX, name);
  // Gives null for a value that is no C function, so a placeholder that was not replaced fails the
  // comparison.
  const lua_CFunction function = lua_tocfunction(L, -1);
  lua_settop(L, -2);
  return function;
}

// Registers on a state prepared with or without the host's image type and
// CallBack, and with the command names already taken by other values.
class Registration : public ::testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(Registration, StoresEveryCommandKeepsTheStackAndWritesOneLine) {
  lua_State* L = newHostState(GetParam().first, GetParam().second);
  for (const Command& command : kCommands) {
    // Puts a number under each command name first, which shows that registration overwrites what
    // it finds there.
    lua_pushinteger(L, 5);
    lua_setfield(L, LUA_GLOBALSINDEX, command.name);
  }
  // Two markers, told apart by type and value, show that registration neither pops nor reorders
  // what the caller had on the stack.
  lua_pushliteral(L, "below");
  lua_pushinteger(L, 7);
  // Starts at a value other than the expected 0, so the 0 must come from the call.
  int result = -1;
  const Output output = captureOutput([&] { result = register_in_engine(L); });

  EXPECT_EQ(result, 0);
  EXPECT_EQ(output.out, kLine);
  EXPECT_EQ(output.err, "");
  ASSERT_EQ(lua_gettop(L), 2);
  EXPECT_EQ(lua_tointeger(L, 2), 7);
  EXPECT_STREQ(lua_tostring(L, 1), "below");
  for (const Command& command : kCommands) {
    EXPECT_EQ(globalFunction(L, command.name), command.function) << command.name;
  }
  lua_close(L);
}

// All four combinations, since registration must need neither the image type nor CallBack.
INSTANTIATE_TEST_SUITE_P(HostStates, Registration,
                         ::testing::Values(std::pair(true, true), std::pair(false, false),
                                           std::pair(true, false), std::pair(false, true)));

// The globals' table records every new name in the order it is stored.
TEST(Registration, StoresOneCommandAfterAnotherInTheirOrder) {
  lua_State* L = newHostState(true, true);
  // __newindex runs only for keys the table lacks, so the command names must not be taken in this
  // state. `stored` is assigned before the metatable is set and so is not recorded itself; rawset
  // stores the value without calling the handler again.
  ASSERT_EQ(luaL_dostring(L,
                          "stored = {} setmetatable(_G, {__newindex = function(t, k, v)"
                          "  stored[#stored + 1] = k rawset(t, k, v) end})"),
            0);
  {
    // The inner scope ends the capture before the expectations, whose failure messages go to
    // standard output.
    OutputCapture line(1);
    register_in_engine(L);
  }
  std::vector<std::string> names;
  lua_getfield(L, LUA_GLOBALSINDEX, "stored");
  // The length is read from the top of the stack on each turn, so the body has to pop the name
  // before the next one.
  for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
    lua_rawgeti(L, -1, i);
    names.emplace_back(lua_tostring(L, -1));
    lua_settop(L, -2);
  }
  std::vector<std::string> expected;
  for (const Command& command : kCommands) expected.emplace_back(command.name);
  EXPECT_EQ(names, expected);
  lua_close(L);
}

TEST(Registration, SecondCallStoresTheCommandsAgainAndWritesTheLineAgain) {
  lua_State* L = newHostState(true, true);
  int result = -1;
  const Output output = captureOutput([&] {
    register_in_engine(L);
    // Removes one command between the calls; otherwise the value stored by the first call would
    // satisfy the check on the second.
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "Rotate");
    result = register_in_engine(L);
  });

  EXPECT_EQ(result, 0);
  EXPECT_EQ(output.out, std::string(kLine) + kLine);
  EXPECT_EQ(globalFunction(L, "Rotate"), Rotate);
  EXPECT_EQ(lua_gettop(L), 0);
  lua_close(L);
}

TEST(Registration, RunsAsALuaFunctionReturningNothing) {
  lua_State* L = newHostState(false, false);
  int status = -1;
  const Output output = captureOutput([&] {
    lua_pushcfunction(L, register_in_engine);
    lua_pushinteger(L, 1);
    // LUA_MULTRET keeps whatever the function returns, so a height of 0 afterwards proves that it
    // returned nothing, not even its argument.
    status = lua_pcall(L, 1, LUA_MULTRET, 0);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(output.out, kLine);
  EXPECT_EQ(globalFunction(L, "HorizontalFlip"), HorizontalFlip);
  lua_close(L);
}

}  // namespace
