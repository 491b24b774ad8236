/*
 * Copies the `argc` strings of `argv`, without its closing null.
 */
#include "ProgramArguments.h"

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
