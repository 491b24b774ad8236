#include "FileReplacement.h"

#include <cerrno>

#include "FileReplacementSystem.h"

FileReplacement::~FileReplacement() {
  discard();
}

bool FileReplacement::open(const char* path) {
  discard();
  stream_ = openReplacement(path, target_, temporary_);
  return stream_ != nullptr;
}

bool FileReplacement::commit() {
  if (stream_ == nullptr) {
    errno = EBADF;
    return false;
  }
  bool complete = std::fflush(stream_) == 0;
  if (complete && !temporary_.empty()) complete = syncToDisk(stream_);
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (complete && !closed) error = errno;
  complete = complete && closed;
  if (complete && !temporary_.empty()) {
    complete = moveOver(temporary_, target_);
    if (complete) temporary_.clear();
    error = errno;
  }
  discard();
  errno = error;
  return complete;
}

void FileReplacement::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) removeFile(temporary_);
  temporary_.clear();
}
