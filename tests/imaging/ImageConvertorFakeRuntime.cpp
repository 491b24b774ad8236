/*
 * Replaces the process's time, srand, rand and array new and delete with versions a test can steer
 * and observe. The fake_runtime functions set up and read one shared State, which the replacements
 * consult and record into. Queued values, the clock and a failing size must be set before the code
 * under test runs.
 */
#include "ImageConvertorFakeRuntime.h"

#include <cstdlib>
#include <deque>
#include <new>

namespace fake_runtime {
namespace {

struct State {
  Calls calls;
  std::time_t now = 1700000000;
  std::deque<int> queued;
  unsigned generator = 1;
  size_t failFrom = 0;
  size_t largestRequest = 0;
};

State& state() {
  // Built on first use, since an array allocation during static initialisation may come before
  // this file's own turn.
  static State s;
  return s;
}

}  // namespace

void reset() {
  // The clock, generator, failure threshold and largest request survive a reset.
  state().calls = Calls{};
  state().queued.clear();
}

const Calls& calls() {
  return state().calls;
}

void setTime(std::time_t now) {
  state().now = now;
}

void queueRandomValues(const std::vector<int>& values) {
  state().queued.insert(state().queued.end(), values.begin(), values.end());
}

size_t queuedRandomValues() {
  return state().queued.size();
}

void failArrayAllocationsFrom(size_t bytes) {
  state().failFrom = bytes;
  state().largestRequest = 0;
}

size_t largestArrayRequest() {
  return state().largestRequest;
}

}  // namespace fake_runtime

// The build hides symbols by default; these must be seen by the library.
#define FAKE_RUNTIME_EXPORT __attribute__((visibility("default")))

extern "C" FAKE_RUNTIME_EXPORT std::time_t time(std::time_t* result) noexcept {
  ++fake_runtime::state().calls.time;
  if (result != nullptr) *result = fake_runtime::state().now;
  return fake_runtime::state().now;
}

extern "C" FAKE_RUNTIME_EXPORT void srand(unsigned seed) noexcept {
  fake_runtime::State& s = fake_runtime::state();
  ++s.calls.srand;
  s.calls.lastSeed = seed;
  s.generator = seed;
}

// Full-range values, as glibc's rand gives, so that the library's % 32768 counts.
extern "C" FAKE_RUNTIME_EXPORT int rand() noexcept {
  fake_runtime::State& s = fake_runtime::state();
  ++s.calls.rand;
  // Queued values go first and leave the generator unmoved; after srand(1) the first generated
  // value is 1103527590.
  if (!s.queued.empty()) {
    const int value = s.queued.front();
    s.queued.pop_front();
    return value;
  }
  s.generator = s.generator * 1103515245u + 12345u;
  return static_cast<int>(s.generator & 0x7FFFFFFFu);
}

void* operator new[](std::size_t bytes) {
  fake_runtime::State& s = fake_runtime::state();
  // Recorded before the check, so refused requests count too: with failFrom 100, 100 bytes throws,
  // 99 goes to malloc.
  if (bytes > s.largestRequest) s.largestRequest = bytes;
  if (s.failFrom != 0 && bytes >= s.failFrom) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for a failure.
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

void operator delete[](void* p) noexcept {
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
