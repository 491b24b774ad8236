#include "LogConfiguration.h"

#include <log4cplus/configurator.h>
#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/nullappender.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace {

bool readable(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool appendable(const char* path) {
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool parseLevel(const char* name, log4cplus::LogLevel& level) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  level = log4cplus::getLogLevelManager().fromString(LOG4CPLUS_STRING_TO_TSTRING(upper));
  return level != log4cplus::NOT_SET_LOG_LEVEL;
}

bool configure(const LogOptions& options, std::string& error) {
  if (options.properties != nullptr) {
    if (!readable(options.properties)) {
      error = std::string("cannot read the log configuration '") + options.properties + "'";
      return false;
    }
    log4cplus::PropertyConfigurator::doConfigure(LOG4CPLUS_C_STR_TO_TSTRING(options.properties));
    return true;
  }
  log4cplus::LogLevel level =
      options.file != nullptr ? log4cplus::DEBUG_LOG_LEVEL : log4cplus::OFF_LOG_LEVEL;
  if (options.level != nullptr && !parseLevel(options.level, level)) {
    error = std::string("unknown log level '") + options.level +
            "' (OFF, FATAL, ERROR, WARN, INFO, DEBUG, TRACE, ALL)";
    return false;
  }
  if (options.file != nullptr && !appendable(options.file)) {
    error = std::string("cannot write the log file '") + options.file + "'";
    return false;
  }
  log4cplus::SharedAppenderPtr appender(
      options.file != nullptr ? static_cast<log4cplus::Appender*>(new log4cplus::FileAppender(
                                    LOG4CPLUS_C_STR_TO_TSTRING(options.file)))
                              : new log4cplus::ConsoleAppender(true, true));
  appender->setLayout(
      std::make_unique<log4cplus::PatternLayout>(LOG4CPLUS_C_STR_TO_TSTRING(kLogPattern)));
  log4cplus::Logger root = log4cplus::Logger::getRoot();
  root.removeAllAppenders();
  root.addAppender(appender);
  root.setLogLevel(level);
  return true;
}

}  // namespace

bool configureLogging(const LogOptions& options, std::string& error) noexcept {
  try {
    return configure(options, error);
  } catch (const std::exception& exception) {
    error = exception.what();
    return false;
  } catch (...) {
    return false;
  }
}

void quietUnconfiguredLogging() noexcept {
  try {
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    if (!root.getAllAppenders().empty()) return;
    log4cplus::LoggerList loggers = log4cplus::Logger::getCurrentLoggers();
    for (log4cplus::Logger logger : loggers)
      if (!logger.getAllAppenders().empty()) return;
    root.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
    root.setLogLevel(log4cplus::OFF_LOG_LEVEL);
  } catch (...) {
    // Logging stays as it was; nothing depends on it.
  }
}
