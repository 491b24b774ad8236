#pragma once

#include <string>

#include "LogConfiguration.h"

// The command line of engine-host: [options] SCRIPT [ARG...].
struct HostOptions {
  bool help = false;
  const char* plugin = nullptr;  // null: the plug-in beside the engine module
  LogOptions log;
  int script = 0;  // index of SCRIPT in argv
};

extern const char* const kHostUsage;

// Reads the options; false, with `error` set, for a command line that cannot
// be run.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);
