/*
 * Reads peak resident memory from getrusage, which Linux counts in KiB, and peak address space
 * from /proc/self/status, or 0 where that yields none.
 */
#include <sys/resource.h>

#include <cstdio>

#include "PeakMemory.h"

long peakMemoryKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long peakReservedMemoryKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  long peak = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmPeak: %ld kB", &peak) == 1) break;
  }
  std::fclose(status);
  return peak;
}
