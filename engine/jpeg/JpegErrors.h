#pragma once

// libjpeg's error handling for the host's JPEG files. libjpeg reports an
// error by calling the error manager's error_exit, which must not return: here
// it keeps the message as the fault and longjmps back to the setjmp of the
// running phase, whose frame and every frame it skips hold no C++ object with a
// destructor.

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>

#include "FileFault.h"

struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg hands callbacks a pointer to it
  std::jmp_buf jump;       // where the running phase resumes on failure
  FileFault* fault;
  const char* context;  // what a libjpeg message is about
};

// Sets up `errors` as the error manager for a libjpeg object and returns it for
// the object's `err`. An error sets the fault to "<context> (<libjpeg's
// message>)", or to "not enough memory" when libjpeg ran out. Warnings end the
// phase as errors do: libjpeg only warns about data it pads or skips (a
// truncated file, a damaged scan), and the host never gives a partial image.
// Trace messages are dropped.
jpeg_error_mgr* useJpegErrors(JpegErrors& errors, FileFault& fault, const char* context);

// Ends the running phase of `object` with the fault set, printf-style. For the
// host's own parts of libjpeg (source, destination and progress monitor).
[[noreturn]] void failJpeg(j_common_ptr object, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The fault that the error manager of `object` keeps, and the end of its
// running phase with the fault as it is. For the host's progress monitor.
FileFault& jpegFaultOf(j_common_ptr object);
[[noreturn]] void endJpegPhase(j_common_ptr object);

// Runs `step`, a phase of libjpeg calls: true when it ran to its end, false
// when libjpeg or the host's parts failed, with the fault set. A failure
// longjmps out of `step`, so `step` and what it calls hold no C++ object with a
// destructor.
template <typename Step>
bool runJpegPhase(JpegErrors& errors, const Step& step) {
  if (setjmp(errors.jump) != 0) return false;
  step();
  return true;
}
