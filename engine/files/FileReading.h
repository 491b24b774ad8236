#pragma once

// Image files opened for reading, as every format's reader opens them.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "FileFault.h"

// An open file, closed when the owner goes.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

// The file at `path` opened for reading in binary mode, or null with the
// system's reason as the fault ("Is a directory" for a folder on every system).
FilePtr openForReading(const char* path, FileFault& fault);

// Reads up to `count` bytes of `file` into `bytes`: how many were read (fewer
// at the end of the file), or -1 with the fault set on a read error.
long readUpTo(std::FILE* file, unsigned char* bytes, std::size_t count, FileFault& fault);

// The same from the start of the file at `path`; -1 with the fault set also
// when the file cannot be opened.
long readFirstBytes(const char* path, unsigned char* bytes, std::size_t count, FileFault& fault);

// The size in bytes of `file` when it is a regular file; -1 for anything else
// (a pipe, a device), whose size says nothing about what it holds.
int64_t regularFileSize(std::FILE* file);
