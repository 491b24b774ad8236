// engine-host: runs a Lua script with the engine module and the Transform
// plug-in, as the engine's host does.

#include <log4cplus/initializer.h>

#include <cstdio>
#include <lua.hpp>
#include <new>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostRun.h"
#include "LogConfiguration.h"
#include "ProcessSetUp.h"
#include "ProgramArguments.h"

namespace {

constexpr int kScriptFailed = 1;
constexpr int kBadCommandLine = 2;

// Reads the command line and configures logging; false with the exit code
// when the program is done (help, or a command line that cannot be run).
bool prepare(int argc, char** argv, HostOptions& options, int& exitCode) {
  std::string error;
  if (!parseHostOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "engine-host: %s\n%s", error.c_str(), kHostUsage);
    exitCode = kBadCommandLine;
    return false;
  }
  if (options.help) {
    std::fputs(kHostUsage, stdout);
    exitCode = 0;
    return false;
  }
  if (!configureLogging(options.log, error)) {
    std::fprintf(stderr, "engine-host: %s\n", error.c_str());
    exitCode = kBadCommandLine;
    return false;
  }
  return true;
}

// Runs the command line; throws std::bad_alloc when memory runs out outside
// the script.
int runHost(int argc, char** argv) {
  log4cplus::initialize();
  // The arguments in the form the engine takes file names in.
  std::vector<std::string> texts = programArguments(argc, argv);
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(&text[0]);
  arguments.push_back(nullptr);
  const int count = static_cast<int>(texts.size());
  HostOptions options;
  int exitCode = 0;
  if (!prepare(count, arguments.data(), options, exitCode)) return exitCode;

  lua_State* L = luaL_newstate();
  if (L == nullptr) {
    std::fputs("engine-host: not enough memory for a Lua state\n", stderr);
    return kOutOfMemoryStatus;
  }
  HostRun run{&options, count, arguments.data()};
  const int status = lua_cpcall(L, runScript, &run);
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "engine-host: %s\n",
                 message != nullptr ? message : "(error object is not a string)");
  }
  lua_close(L);
  // The script's own errors, memory errors included, come back as run-time
  // errors; a memory error before it ran comes back as what it is.
  if (status == LUA_ERRMEM) return kOutOfMemoryStatus;
  return status == 0 ? 0 : kScriptFailed;
}

// log4cplus's shut-down allocates. When memory runs out there, every record
// has been written and the process ends as it would have.
void shutDownLogging() noexcept {
  try {
    log4cplus::deinitialize();
  } catch (...) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  beginRun();
  int status = 0;
  try {
    status = runHost(argc, argv);
  } catch (const std::bad_alloc&) {
    exitForLackOfMemory();
  }
  shutDownLogging();
  endRun(status);
}
