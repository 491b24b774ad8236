#pragma once

// How the host configures log4cplus for the engine's shared logger.

#include <string>

#include "CommonLogger.h"

struct LogOptions {
  const char* level = nullptr;       // OFF, FATAL, ERROR, WARN, INFO, DEBUG, TRACE or ALL
  const char* file = nullptr;        // records go here instead of standard error
  const char* properties = nullptr;  // a log4cplus properties file, used instead of the above
};

// The record layout: level, source file and line, text.
constexpr const char* kLogPattern = "%-5p %F:%L %m%n";

// Configures log4cplus from `options`: records at `level` and above (OFF when
// none is given, DEBUG when only a file is) go to the file or to standard
// error in kLogPattern; or the properties file decides everything. False, with
// `error` set, when an option cannot be used; throws std::bad_alloc, and only
// that, when memory runs out.
ENGINE_LOG_API bool configureLogging(const LogOptions& options, std::string& error);
