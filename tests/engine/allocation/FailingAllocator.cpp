// Preloaded into a program (LD_PRELOAD), fails its heap allocations on demand,
// so that a test can make every allocation of a run fail in turn:
//   RAV_FAIL_ALLOCATION=N   the Nth allocation (from 1) fails, the others work
//   RAV_FAIL_FROM=N         the Nth and every later allocation fails
//   RAV_COUNT_ALLOCATIONS=F the number of allocations is written to file F when
//                           the process exits
// malloc, calloc, realloc (growing or new), and the aligned forms count;
// operator new reaches them through malloc. The allocations themselves are
// glibc's (its __libc_* entry points), so nothing here allocates.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<unsigned long> allocations{0};

unsigned long numberFrom(const char* name) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtoul(text, nullptr, 10) : 0;
}

// Counts one allocation; true when it is to fail. The settings are read at
// the first allocation (getenv does not allocate).
bool failsNow() {
  static const unsigned long once = numberFrom("RAV_FAIL_ALLOCATION");
  static const unsigned long from = numberFrom("RAV_FAIL_FROM");
  const unsigned long number = allocations.fetch_add(1) + 1;
  if (number != once && (from == 0 || number < from)) return false;
  errno = ENOMEM;
  return true;
}

// Writes the count with write(2) alone: stdio may allocate.
struct CountAtExit {
  ~CountAtExit() {
    const char* path = std::getenv("RAV_COUNT_ALLOCATIONS");
    if (path == nullptr) return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lu\n", allocations.load());
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) return;
    if (write(file, text, static_cast<std::size_t>(length)) < 0) {
      // Nothing to do: the test finds no count.
    }
    close(file);
  }
} countAtExit;

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  return failsNow() ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  return failsNow() ? nullptr : __libc_calloc(count, size);
}

// A realloc that frees (size 0) takes no memory and does not fail.
void* realloc(void* block, std::size_t size) {
  if (size != 0 && failsNow()) return nullptr;
  return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return failsNow() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return failsNow() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  if (failsNow()) return ENOMEM;
  void* memory = __libc_memalign(alignment, size);
  if (memory == nullptr) return ENOMEM;
  *block = memory;
  return 0;
}

}  // extern "C"
