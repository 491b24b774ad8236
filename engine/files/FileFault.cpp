/*
 * Formats fault messages into the fault's fixed buffer, both entry points ending in one vsnprintf
 * call.
 */
#include "FileFault.h"

#include <cstdio>

void setFault(FileFault& fault, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  setFaultFrom(fault, format, arguments);
  va_end(arguments);
}

void setFaultFrom(FileFault& fault, const char* format, va_list arguments) {
  // Longer text is cut to 255 characters plus the terminator.
  std::vsnprintf(fault.text, FileFault::kSize, format, arguments);
}
