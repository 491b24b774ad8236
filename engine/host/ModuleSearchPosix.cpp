/*
 * Builds the module patterns from the running program's folder, found through /proc.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "ModuleSearch.h"

// lib/ beside bin/ in the build tree, the library folder once installed.
bool modulePatternsBesideProgram(char* patterns, std::size_t size) {
  char program[4096];
  // readlink adds no terminator, so one byte is kept back for it.
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return false;
  program[length] = '\0';
  char* slash = std::strrchr(program, '/');
  if (slash == nullptr) return false;
  *slash = '\0';
  const int written = std::snprintf(
      patterns, size, "%s/../lib/?.so;%s/../" ENGINE_INSTALL_LIBDIR "/?.so;", program, program);
  // snprintf returns the length needed, so a result equal to `size` means a cut text.
  return written > 0 && static_cast<std::size_t>(written) < size;
}
