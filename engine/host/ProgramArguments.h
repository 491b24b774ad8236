#pragma once

// The program's arguments as the host hands them to the script: the one part
// of reading the command line that differs between systems.

#include <string>
#include <vector>

// On POSIX systems argv as it is. On Windows the wide command line in UTF-8,
// the form of every file name the engine takes, so that a script or picture
// named in any language reaches the script intact (argv holds them in the
// ANSI code page, where characters outside it are lost).
std::vector<std::string> programArguments(int argc, char** argv);
