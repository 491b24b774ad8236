#pragma once

// Named pipes that a thread fills while a reader reads them, for reading image
// files through pipes as from disks (POSIX systems): for the tests of pipes
// and for the image file fuzzers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <thread>

// Makes the named pipe `path`, or takes the one there; false when neither can
// be. From here on SIGPIPE is ignored in the process, so that a reader that
// closes a pipe before it has read everything ends the writes, not the process.
inline bool makeNamedPipe(const char* path) {
  std::signal(SIGPIPE, SIG_IGN);
  struct stat status {};
  if (stat(path, &status) == 0 && S_ISFIFO(status.st_mode)) return true;
  return mkfifo(path, 0600) == 0;
}

namespace named_pipe_detail {

// Opens the pipe for writing (waiting for a reader), writes the bytes until
// the reader has them all or has gone, and closes it.
inline void writeAll(const char* path, const unsigned char* bytes, std::size_t size) {
  const int pipe = open(path, O_WRONLY | O_CLOEXEC);
  if (pipe < 0) return;
  while (size > 0) {
    const ssize_t written = write(pipe, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  close(pipe);
}

}  // namespace named_pipe_detail

// Runs `read` while a thread of its own writes the `size` bytes at `bytes`
// into the named pipe `path` and closes it; what `read` returns. A `read` that
// never opens the pipe leaves the thread waiting for a reader: the pipe is
// then opened for reading and closed again here until the thread is done.
// A process's first thread reserves a stack and an allocation arena (about
// 130 MiB of address space with glibc), which would count as the reader's
// peak memory; a thread run and joined first leaves both for the writer.
template <typename Read>
auto readWhileWriting(const char* path, const unsigned char* bytes, std::size_t size,
                      const Read& read) -> decltype(read()) {
  std::thread([] {}).join();
  std::atomic<bool> done{false};
  std::thread writer([path, bytes, size, &done] {
    named_pipe_detail::writeAll(path, bytes, size);
    done = true;
  });
  auto result = read();
  while (!done) {
    const int pipe = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe >= 0) close(pipe);
    std::this_thread::yield();
  }
  writer.join();
  return result;
}
