#pragma once

#include <log4cplus/logger.h>

#if defined(_WIN32)
#if defined(ENGINE_LOG_BUILD)
#define ENGINE_LOG_API __declspec(dllexport)
#else
#define ENGINE_LOG_API __declspec(dllimport)
#endif
#else
#define ENGINE_LOG_API __attribute__((visibility("default")))
#endif

// The engine's shared logger. Fetch it anew for every use; do not keep it.
ENGINE_LOG_API log4cplus::Logger CommonLogger();
