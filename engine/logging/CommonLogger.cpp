#include "CommonLogger.h"

// Every module of the engine logs through this one named logger; the host
// decides where its records go and which levels are enabled.
log4cplus::Logger CommonLogger() {
  return log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("engine"));
}
