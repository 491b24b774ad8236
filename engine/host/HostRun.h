#pragma once

#include <lua.hpp>

#include "HostOptions.h"

// What runScript needs, handed over through lua_cpcall.
struct HostRun {
  const HostOptions* options;
  int argc;
  char** argv;
};

// Opens the standard libraries, requires engine, defines the default CallBack,
// loads the plug-in, sets arg and runs the script. Run it with lua_cpcall and
// a HostRun; every failure, a script error included, is raised with its
// message (a script error's with a traceback).
int runScript(lua_State* L);
