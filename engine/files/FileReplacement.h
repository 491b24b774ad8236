#pragma once

// Writes a file so that what lies at its path is replaced only by a complete
// new file: the bytes go to a new file in the same folder, and commit() makes
// sure it is complete, then renames it over the old one. A save that fails at
// any point leaves the path exactly as it was and removes only the new file.
//
// On POSIX systems a symbolic link at the path stays a link: the file it leads
// to is the one replaced. The new file keeps that file's mode, and its owner
// and group where the process may give them (a group it cannot give leaves
// its own group only what both the old group and others had); where there was
// no file, it gets what a plainly created file gets (0666 less the umask). A
// hard link to the old file keeps the old file. On Windows the new file is
// moved over what lies at the path (MoveFileEx), since rename() does not
// replace.
// Where the path names something that is not a file on a disk (a device such
// as /dev/null or NUL), there is nothing to replace: the bytes are written to
// it directly, and nothing is removed on failure.

#include <cstdio>
#include <string>

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Discards the new file unless commit() succeeded.
  ~FileReplacement();

  // Opens the new file for the file at `path`; false with errno set.
  bool open(const char* path);
  // The stream to write to, once open() succeeded.
  std::FILE* stream() const { return stream_; }
  // Flushes, syncs and closes the new file and renames it over the old one;
  // false with errno set, the old file untouched and the new one removed.
  bool commit();

 private:
  void discard();

  std::FILE* stream_ = nullptr;
  std::string target_;     // the file to replace (links followed)
  std::string temporary_;  // the new file; empty when writing to target_ directly
};
