// What the logging library does as it is loaded, in every process that loads
// it (and so in every process that loads rav_Transform), unless a host
// configured log4cplus before:
//
// - It stops log4cplus's pool of worker threads, which log4cplus starts as soon
//   as it is loaded (see LogThreadPool.h). A process made by fork() has none of those threads, and
//   its exit() then waits forever for them in log4cplus's clean-up; without
//   the pool, a forked child exits as any process does. The pool serves only
//   asynchronous appenders (AsyncAppend), which the engine does not use and the
//   host refuses.
// - It keeps records quiet until a host configures logging: the root logger is
//   off and has a null appender, so neither records nor log4cplus's own "no
//   appenders" complaints reach standard error. Configuring through log4cplus's
//   configurators or configureLogging replaces both.

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/nullappender.h>

#include "LogThreadPool.h"

namespace {

bool anyAppender() {
  if (!log4cplus::Logger::getRoot().getAllAppenders().empty()) return true;
  for (log4cplus::Logger logger : log4cplus::Logger::getCurrentLoggers())
    if (!logger.getAllAppenders().empty()) return true;
  return false;
}

struct QuietUntilConfigured {
  QuietUntilConfigured() noexcept {
    try {
      if (anyAppender()) return;
      stopLogThreadPool();
      log4cplus::Logger root = log4cplus::Logger::getRoot();
      root.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
      root.setLogLevel(log4cplus::OFF_LOG_LEVEL);
    } catch (...) {
      // Logging stays as log4cplus left it; nothing depends on it.
    }
  }
};

const QuietUntilConfigured kQuietUntilConfigured;

}  // namespace
