#include <exception>

#include "ProcessSetUp.h"

// The libraries' start-up code has run when the program's own does; an
// exception there ends the process before this can be installed.
void setUpProcess() {
  std::set_terminate(endOnUncaughtException);
}
