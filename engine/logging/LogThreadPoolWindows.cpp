#include "LogThreadPool.h"

// The engine's Windows log4cplus has no thread pool to stop.
void stopLogThreadPool() {}
