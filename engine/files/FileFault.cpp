#include "FileFault.h"

#include <cstdarg>
#include <cstdio>

void setFault(FileFault& fault, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(fault.text, FileFault::kSize, format, arguments);
  va_end(arguments);
}
