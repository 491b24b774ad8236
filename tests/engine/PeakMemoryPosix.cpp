/*
 * Reads the peak from getrusage, which Linux reports in KiB.
 */
#include <sys/resource.h>

#include "PeakMemory.h"

long peakMemoryKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
