#pragma once

// This test executable defines the C runtime's rand, srand and time and the
// array forms of operator new and delete itself; calls from the rav_Transform
// library resolve to them, which lets the tests set the convertor's random
// error values and watch its allocations.

#include <cstddef>
#include <ctime>
#include <vector>

namespace fake_runtime {

struct Calls {
  int time = 0;
  int srand = 0;
  int rand = 0;
  unsigned lastSeed = 0;
};

// Clears the counts and the queued values.
void reset();
const Calls& calls();

// The value that time() returns.
void setTime(std::time_t now);

// Values that rand() returns next, in order, before it falls back to a plain
// generator seeded by srand().
void queueRandomValues(const std::vector<int>& values);
size_t queuedRandomValues();

// From now on, array allocations of at least `bytes` bytes throw
// std::bad_alloc (0: none do). The largest request seen is recorded either way.
void failArrayAllocationsFrom(size_t bytes);
size_t largestArrayRequest();

}  // namespace fake_runtime
