/*
 * Takes both peaks from one process query and divides its byte counts down to KiB; a failed query
 * gives zeroed counters and so 0.
 */
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include "PeakMemory.h"

namespace {

PROCESS_MEMORY_COUNTERS counters() {
  PROCESS_MEMORY_COUNTERS values{};
  values.cb = sizeof values;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &values, sizeof values)) return {};
  return values;
}

}  // namespace

long peakMemoryKiB() {
  return static_cast<long>(counters().PeakWorkingSetSize / 1024);
}

long peakReservedMemoryKiB() {
  return static_cast<long>(counters().PeakPagefileUsage / 1024);
}
