#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ModuleSearch.h"

// The DLLs lie beside the program, in the build tree and once installed.
bool modulePatternsBesideProgram(char* patterns, std::size_t size) {
  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return false;
  char* separator = std::strrchr(program, '\\');
  if (separator == nullptr) return false;
  *separator = '\0';
  const int written = std::snprintf(patterns, size, "%s\\?.dll;", program);
  return written > 0 && static_cast<std::size_t>(written) < size;
}
