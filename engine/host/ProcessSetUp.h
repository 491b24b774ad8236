#pragma once

// What engine-host sets up in its own process, as the owner of it.

// The exit status of a host that ran out of memory before its script ran, or
// where nothing else could report it.
constexpr int kOutOfMemoryStatus = 3;

// main's first and last steps. endRun ends the process as exit(status) does,
// except that when the libraries' clean-up then runs out of memory, the
// process still ends with `status`: the run is over, nothing is left to
// report.
void beginRun();
[[noreturn]] void endRun(int status);

// Prints "engine-host: not enough memory" without allocating, flushes standard
// output and ends the process with kOutOfMemoryStatus.
[[noreturn]] void exitForLackOfMemory() noexcept;

// The std::terminate handler of the process: an exception that nothing
// catches because memory ran out (std::bad_alloc, a thread that could not be
// made), wherever it was thrown (a library's start-up code, a destructor),
// ends the process through exitForLackOfMemory, or after endRun with the
// run's status. So does a terminate without an exception before main: the
// C++ runtime could not allocate the exception. Anything else aborts.
[[noreturn]] void endOnUncaughtException() noexcept;

// The part that differs between systems, which beginRun calls. On POSIX
// systems the terminate handler is in place from before any library's
// start-up code (a preinit function), and SIGXFSZ is ignored: a write beyond
// the file-size limit fails with EFBIG, which a save reports, instead of
// ending the process with a new file left behind. On Windows the handler is
// installed here.
void setUpProcess();
