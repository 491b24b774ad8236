/*
 * Applies the host's log options to log4cplus, either through a properties file or by giving the
 * root logger one appender and a level. On both paths the options are checked before any logger is
 * changed, so a refused option leaves the earlier set-up working. Failures come back as false,
 * except running out of memory, which is thrown on to the caller.
 */
#include "LogConfiguration.h"

#include <log4cplus/configurator.h>
#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/helpers/property.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <strings.h>

#include <cstdio>
#include <memory>
#include <new>

#include "FileNames.h"

namespace {

bool readable(const char* path) {
  std::FILE* file = openNamedFile(path, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// Opening for appending creates a missing file but keeps what an existing one holds, so the probe
// itself destroys no records.
bool appendable(const char* path) {
  std::FILE* file = openNamedFile(path, "a");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// Ignores case, so "warn" and "WARN" are the same. An unknown name leaves `level` as it was.
bool parseLevel(const char* name, log4cplus::LogLevel& level) {
  struct Named {
    const char* name;
    log4cplus::LogLevel level;
  };
  static const Named kLevels[] = {
      {"OFF", log4cplus::OFF_LOG_LEVEL},     {"FATAL", log4cplus::FATAL_LOG_LEVEL},
      {"ERROR", log4cplus::ERROR_LOG_LEVEL}, {"WARN", log4cplus::WARN_LOG_LEVEL},
      {"INFO", log4cplus::INFO_LOG_LEVEL},   {"DEBUG", log4cplus::DEBUG_LOG_LEVEL},
      {"TRACE", log4cplus::TRACE_LOG_LEVEL}, {"ALL", log4cplus::ALL_LOG_LEVEL},
  };
  for (const Named& named : kLevels) {
    if (strcasecmp(name, named.name) != 0) continue;
    level = named.level;
    return true;
  }
  return false;
}

// Whether any appender of the configuration is to append asynchronously.
bool asksForAsynchronousAppenders(const log4cplus::helpers::Properties& properties) {
  const log4cplus::tstring suffix = LOG4CPLUS_TEXT(".AsyncAppend");
  for (const log4cplus::tstring& name : properties.propertyNames()) {
    // The length test comes first because the subtraction would wrap for a shorter name. The
    // suffix has 12 characters, so "log4cplus.appender.A.AsyncAppend", with 32, is compared from
    // position 20.
    if (name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    bool asynchronous = false;
    // A setting that is present but false, or not readable as a boolean, does not count.
    if (properties.getBool(asynchronous, name) && asynchronous) return true;
  }
  return false;
}

bool configure(const LogOptions& options, std::string& error) {
  if (options.properties != nullptr) {
    if (!readable(options.properties)) {
      error = std::string("cannot read the log configuration '") + options.properties + "'";
      return false;
    }
    const log4cplus::helpers::Properties properties(
        LOG4CPLUS_C_STR_TO_TSTRING(codePageName(options.properties)));
    // Must precede configure(), which creates the appenders that the file names.
    if (asksForAsynchronousAppenders(properties)) {
      error = std::string("the log configuration '") + options.properties +
              "' asks for AsyncAppend, which needs log4cplus's thread pool; the engine runs "
              "log4cplus without it";
      return false;
    }
    log4cplus::PropertyConfigurator(properties).configure();
    return true;
  }
  // The default stands unless a level is named: a file alone gives DEBUG, a file with "error"
  // gives ERROR, and neither gives OFF.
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
  // The cast gives both branches one pointer type; the shared pointer then owns the appender.
  log4cplus::SharedAppenderPtr appender(
      options.file != nullptr ? static_cast<log4cplus::Appender*>(new log4cplus::FileAppender(
                                    LOG4CPLUS_C_STR_TO_TSTRING(codePageName(options.file))))
                              : new log4cplus::ConsoleAppender(true, true));
  appender->setLayout(
      std::make_unique<log4cplus::PatternLayout>(LOG4CPLUS_C_STR_TO_TSTRING(kLogPattern)));
  // The new appender is complete by now, so an exception while building it leaves the old ones in
  // place. Only the root changes: loggers with a level or appenders of their own keep them.
  log4cplus::Logger root = log4cplus::Logger::getRoot();
  root.removeAllAppenders();
  root.addAppender(appender);
  root.setLogLevel(level);
  return true;
}

}  // namespace

bool configureLogging(const LogOptions& options, std::string& error) {
  try {
    // std::bad_alloc is itself a std::exception, so its handler has to stand first or it would be
    // turned into an error text.
    return configure(options, error);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& exception) {
    error = exception.what();
    return false;
  } catch (...) {
    return false;
  }
}
