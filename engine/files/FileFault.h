#pragma once

// What went wrong in reading or writing an image file, kept in plain storage:
// the image libraries report their errors by longjmp, which must skip no C++
// object with a destructor.

#include <cstdarg>
#include <cstddef>

struct FileFault {
  static constexpr std::size_t kSize = 256;
  char text[kSize];
};

// Sets the fault text, printf-style.
void setFault(FileFault& fault, const char* format, ...) __attribute__((format(printf, 2, 3)));
void setFaultFrom(FileFault& fault, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));
