/*
 * Ends the process with a status that fits how far it has come. beginRun and endRun move one
 * atomic stage forward; the terminate handler reads it to choose between aborting, the
 * out-of-memory status and the run's own.
 */
#include "ProcessSetUp.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>

namespace {

// Where the process is: starting (before main), running, or ended with the
// status stored.
constexpr int kStarting = -2;
constexpr int kRunning = -1;
std::atomic<int> stage{kStarting};

bool isMemoryExhaustion(const std::exception_ptr& uncaught) {
  try {
    std::rethrow_exception(uncaught);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::system_error& error) {
    return error.code() == std::errc::resource_unavailable_try_again ||
           error.code() == std::errc::not_enough_memory;
  } catch (...) {
    return false;
  }
}

}  // namespace

void beginRun() {
  stage = kRunning;
  setUpProcess();
}

void endRun(int status) {
  // Stored before exit, whose clean-up may reach the terminate handler.
  stage = status;
  std::exit(status);
}

void exitForLackOfMemory() noexcept {
  std::fflush(stdout);
  std::fputs("engine-host: not enough memory\n", stderr);
  // _Exit runs no destructors or exit handlers, so standard output is flushed above.
  std::_Exit(kOutOfMemoryStatus);
}

void endOnUncaughtException() noexcept {
  const int now = stage;
  const std::exception_ptr uncaught = std::current_exception();
  const bool outOfMemory = uncaught != nullptr ? isMemoryExhaustion(uncaught) : now == kStarting;
  if (!outOfMemory) std::abort();
  // After endRun(1) the stage is 1, so memory running out in the clean-up still gives 1.
  if (now >= 0) {
    std::fflush(stdout);
    std::_Exit(now);
  }
  exitForLackOfMemory();
}
