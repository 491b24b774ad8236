#pragma once

#include <cstdint>

#include "FuzzInput.h"
#include "FuzzLimits.h"

// What the run of one input keeps between its steps, beside the Lua state.
// Plain data: the steps run under lua_cpcall, where a Lua error may unwind.
struct FuzzSession {
  explicit FuzzSession(FuzzInput in) : input(in) {}

  FuzzInput input;
  int steps = 0;
  int images = 0;  // slots filled in the script's table `images`
  int stored = 0;  // images stored so far, which picks the slot a new one replaces
  // The CallBack in force: whether it records every notification once and
  // calls nothing else, and whether it calls a command again.
  bool callbackRecords = false;
  bool callbackReenters = false;
  int64_t reentryWork = 0;  // work of the call that a re-entering CallBack makes
  int64_t workLeft = kWorkBudget;
  int64_t pixelsLeft = kPixelBudget;
};
