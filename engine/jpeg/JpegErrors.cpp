/*
 * Routes libjpeg's callbacks and the host's own failures through one path: find the JpegErrors
 * behind the object's `err`, store the fault there, then longjmp to `jump`. The jump is valid only
 * while the function that called setjmp on it is still running.
 */
#include "JpegErrors.h"

#include <jerror.h>

#include <cstdarg>

namespace {

JpegErrors& errorsOf(j_common_ptr object) {
  return *reinterpret_cast<JpegErrors*>(object->err);
}

[[noreturn]] void failed(j_common_ptr object) {
  JpegErrors& errors = errorsOf(object);
  if (errors.manager.msg_code == JERR_OUT_OF_MEMORY) {
    setFault(*errors.fault, "not enough memory");
  } else {
    char message[JMSG_LENGTH_MAX];
    (*errors.manager.format_message)(object, message);
    setFault(*errors.fault, "%s (%s)", errors.context, message);
  }
  std::longjmp(errors.jump, 1);
}

// Level -1 is a warning; higher levels are trace messages.
void emitted(j_common_ptr object, int level) {
  if (level < 0) failed(object);
}

}  // namespace

jpeg_error_mgr* useJpegErrors(JpegErrors& errors, FileFault& fault, const char* context) {
  // Fills in the whole callback table, so the two replacements below must come after it. `jump`
  // stays unset here; runJpegPhase sets it for each phase.
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = failed;
  errors.manager.emit_message = emitted;
  errors.fault = &fault;
  errors.context = context;
  return &errors.manager;
}

void failJpeg(j_common_ptr object, const char* format, ...) {
  JpegErrors& errors = errorsOf(object);
  va_list arguments;
  va_start(arguments, format);
  // The text is formatted before the jump, which skips everything after it, va_end included.
  setFaultFrom(*errors.fault, format, arguments);
  va_end(arguments);
  std::longjmp(errors.jump, 1);
}

FileFault& jpegFaultOf(j_common_ptr object) {
  return *errorsOf(object).fault;
}

void endJpegPhase(j_common_ptr object) {
  std::longjmp(errorsOf(object).jump, 1);
}
