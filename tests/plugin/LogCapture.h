#pragma once

// Captures the records of the engine's shared logger ("engine") while alive.

#include <log4cplus/logger.h>

#include <string>
#include <vector>

struct LogRecord {
  log4cplus::LogLevel level;
  std::string message;
  std::string file;
  int line;
};

class LogCapture {
 public:
  // Attaches a capturing appender and sets the logger's level; records go to
  // the appender only.
  explicit LogCapture(log4cplus::LogLevel level);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void setLevel(log4cplus::LogLevel level);
  const std::vector<LogRecord>& records() const { return records_; }

 private:
  std::vector<LogRecord> records_;
  log4cplus::SharedAppenderPtr appender_;
};
