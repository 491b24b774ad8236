#include "LogThreadPool.h"

// Exported by log4cplus 2.0 (and called by its own deinitialize()), but not
// declared in its installed headers.
namespace log4cplus {
void shutdownThreadPool();
}  // namespace log4cplus

void stopLogThreadPool() {
  log4cplus::shutdownThreadPool();
}
