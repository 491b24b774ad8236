/*
 * Fills a HostOptions in one left-to-right pass that ends at the first argument that is not an
 * option, which becomes the script. Each option is looked up in a table pairing its name with the
 * field its value goes to; optionValue does the matching and shares the loop's index, so a
 * separate value is consumed with its option. The values are pointers into argv, not copies, so
 * argv must outlive the options.
 */
#include "HostOptions.h"

#include <cstring>

const char* const kHostUsage =
    "usage: engine-host [options] SCRIPT [ARG...]\n"
    "Runs the Lua 5.1 script SCRIPT (- for standard input) with the engine module\n"
    "and the Transform plug-in loaded. The script receives ARG... as ... and in the\n"
    "table arg, as under the lua interpreter; the global CallBack prints each\n"
    "notification on its own line to standard output.\n"
    "\n"
    "options:\n"
    "  -h, --help           show this help and exit\n"
    "  --plugin PATH        load the plug-in from PATH instead of the one beside\n"
    "                       the engine module\n"
    "  --log-level LEVEL    log records of LEVEL and above: OFF (the default), FATAL,\n"
    "                       ERROR, WARN, INFO, DEBUG, TRACE or ALL\n"
    "  --log-file PATH      append the records to PATH instead of standard error\n"
    "                       (level DEBUG unless --log-level is given)\n"
    "  --log-config FILE    configure logging from a log4cplus properties file\n"
    "Records show their level, source file and line, and text (%-5p %F:%L %m%n).\n";

namespace {

// The value of option `name` at argv[index], given as "--name VALUE" or
// "--name=VALUE"; null when argv[index] is not that option. Advances `index`
// past a separate value.
const char* optionValue(int argc, char** argv, int& index, const char* name, bool& missing) {
  const std::size_t length = std::strlen(name);
  const char* argument = argv[index];
  if (std::strncmp(argument, name, length) != 0) return nullptr;
  // "--plugin=" yields an empty string, not null, so it still counts as given.
  if (argument[length] == '=') return argument + length + 1;
  // A longer name that merely starts like this one is no match: "--log-files" agrees with
  // "--log-file" for 10 characters, then has 's'.
  if (argument[length] != '\0') return nullptr;
  // Null alone would read as "not this option", so `missing` tells the caller that the name
  // matched.
  if (index + 1 >= argc) {
    missing = true;
    return nullptr;
  }
  return argv[++index];
}

}  // namespace

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
  struct Valued {
    const char* name;
    const char** value;
  };
  const Valued valued[] = {{"--plugin", &options.plugin},
                           {"--log-level", &options.log.level},
                           {"--log-file", &options.log.file},
                           {"--log-config", &options.log.properties}};
  int index = 1;
  for (; index < argc; ++index) {
    const char* argument = argv[index];
    if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
      // Returns at once with `script` still 0, so the caller must test `help` before using it.
      options.help = true;
      return true;
    }
    if (std::strcmp(argument, "--") == 0) {
      // Steps over "--", so a script whose name starts with '-' can follow.
      ++index;
      break;
    }
    if (argument[0] != '-' || std::strcmp(argument, "-") == 0) break;
    bool known = false;
    for (const Valued& option : valued) {
      bool missing = false;
      const char* value = optionValue(argc, argv, index, option.name, missing);
      if (missing) {
        error = std::string("option ") + option.name + " needs a value";
        return false;
      }
      if (value != nullptr) {
        *option.value = value;
        known = true;
        break;
      }
    }
    if (!known) {
      error = std::string("unknown option ") + argument;
      return false;
    }
  }
  if (index >= argc) {
    error = "no script given";
    return false;
  }
  // For "engine-host --log-level INFO a.lua x" the value moves index from 1 to 2, the loop to 3,
  // and script is 3.
  options.script = index;
  return true;
}
