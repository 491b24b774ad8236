#pragma once

// Runs a piece of a test in a child process of its own, for what must not
// touch the test process: resource limits, signals, memory that may run away.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

struct ChildOutcome {
  bool exited = false;  // ended by _exit, not by a signal
  int status = -1;      // its exit status
  long peakKiB = 0;     // its peak resident memory
};

// Forks, runs `work` in the child and ends the child with the value it returns.
inline ChildOutcome runInChild(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  ChildOutcome outcome;
  if (child < 0) return outcome;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakKiB = usage.ru_maxrss;
  return outcome;
}
