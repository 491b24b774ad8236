// The fuzz target's pause after an error report: none. The library's own
// (plugin/ReportPausePosix.cpp) holds the thread 500 ms, which would throttle
// the fuzzer to a couple of refused calls a second; the report itself is still
// written.
#include "OutputStuff"

void pauseAfterErrorReport() {}
