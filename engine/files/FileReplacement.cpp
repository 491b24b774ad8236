/*
 * Carries a save from open() through writing to commit() or discard(), over the system-specific
 * calls. An empty temporary_ marks direct writing to the target, which skips the sync, the rename
 * and the removal.
 */
#include "FileReplacement.h"

#include <atomic>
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
  // Kept because the later fclose and discard() may change errno.
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (complete && !closed) error = errno;
  complete = complete && closed;
  if (complete && !temporary_.empty()) {
    complete = moveOver(temporary_, target_);
    // The new file now bears the target's name, so discard() must have nothing left to remove.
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

std::string folderOf(const std::string& path, const char* separators) {
  const std::size_t separator = path.find_last_of(separators);
  if (separator == std::string::npos) return std::string();
  return path.substr(0, separator + 1);
}

std::string nameBeside(const std::string& target, const char* separators, unsigned long process) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = folderOf(target, separators);
  // For "a/b.png", process 12 and counter 0 this gives "a/.b.png.12-0.new"; the counter keeps
  // names within one process apart.
  return folder + "." + target.substr(folder.size()) + "." + std::to_string(process) + "-" +
         std::to_string(counter.fetch_add(1)) + ".new";
}
