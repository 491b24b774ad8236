#pragma once

// Runs a piece of a test in a child process of its own, for what must not
// touch the test process: resource limits, signals, memory that may run away,
// a process that may never end.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

struct ChildOutcome {
  bool exited = false;  // ended by exit or _exit, not by a signal
  int status = -1;      // its exit status
  long peakKiB = 0;     // its peak resident memory
};

// Forks, runs `work` in the child and ends the child with _exit and the value
// it returns (unless `work` ends the child itself). A child still running
// after `limit` is killed, and its outcome is not `exited`.
inline ChildOutcome runInChild(const std::function<int()>& work,
                               std::chrono::seconds limit = std::chrono::seconds(60)) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  ChildOutcome outcome;
  if (child < 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  struct rusage usage {};
  pid_t ended = 0;
  while ((ended = wait4(child, &status, WNOHANG, &usage)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended != child) return outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakKiB = usage.ru_maxrss;
  return outcome;
}
