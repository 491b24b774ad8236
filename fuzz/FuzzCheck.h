#pragma once

// The fuzzers' verdict: a property that fails prints what was expected and
// aborts, so that libFuzzer reports the failure and saves the input.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Aborts with the printf-style message unless `holds`.
__attribute__((format(printf, 2, 3))) inline void check(bool holds, const char* format, ...) {
  if (holds) return;
  std::fputs("ERROR: fuzz check failed: ", stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace fuzz
