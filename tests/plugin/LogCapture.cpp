/*
 * Hooks an in-memory appender into the log4cplus logger "engine", so that each event passing the
 * logger's level is copied into the capture's vector. The appender only refers to that vector, so
 * the destructor detaches it before the vector goes away.
 */
#include "LogCapture.h"

#include <log4cplus/appender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/spi/loggingevent.h>

namespace {

log4cplus::Logger engineLogger() {
  return log4cplus::Logger::getInstance("engine");
}

class CapturingAppender : public log4cplus::Appender {
 public:
  explicit CapturingAppender(std::vector<LogRecord>& records) : records_(records) {}
  // destructorImpl() calls the virtual close(), so it has to run while this class's override still
  // exists.
  ~CapturingAppender() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    records_.push_back(
        LogRecord{event.getLogLevel(), event.getMessage(), event.getFile(), event.getLine()});
  }

 private:
  std::vector<LogRecord>& records_;
};

}  // namespace

LogCapture::LogCapture(log4cplus::LogLevel level) {
  // Starts log4cplus on the first capture and keeps it running until the program exits.
  static log4cplus::Initializer initializer;
  appender_ = log4cplus::SharedAppenderPtr(new CapturingAppender(records_));
  log4cplus::Logger logger = engineLogger();
  logger.addAppender(appender_);
  logger.setAdditivity(false);
  logger.setLogLevel(level);
}

LogCapture::~LogCapture() {
  engineLogger().removeAppender(appender_);
}

void LogCapture::setLevel(log4cplus::LogLevel level) {
  engineLogger().setLogLevel(level);
}
