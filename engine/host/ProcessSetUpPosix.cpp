#include <csignal>
#include <exception>

#include "ProcessSetUp.h"

namespace {

void installTerminateHandler(int, char**, char**) {
  std::set_terminate(endOnUncaughtException);
}

// The program's preinit functions run before the start-up code of every
// library it loads (log4cplus's allocates, and throws when it cannot).
__attribute__((section(".preinit_array"),
               used)) void (*const kInstallTerminateHandler)(int, char**,
                                                             char**) = installTerminateHandler;

}  // namespace

void setUpProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
}
