#pragma once

// Image files read for decoding, as every format's reader reads them: once,
// from the start, into memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "FileFault.h"
#include "ImageLimits.h"

// An open file, closed when the owner goes.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

// The file at `path` opened for reading in binary mode, or null with the
// system's reason as the fault ("Is a directory" for a folder on every system).
FilePtr openForReading(const char* path, FileFault& fault);

// Whether the first bytes of a file (`count` of them, fewer when the file is
// shorter) are those of a format the caller reads.
using SignatureCheck = bool (*)(const unsigned char* bytes, std::size_t count);

// The bytes of one file, read whole into memory, whatever the file is (a
// regular file, a pipe, a device): a reader judges a file by the bytes it
// really holds, not by a size the system gives or cannot give, and opens it
// once (a pipe's bytes can be read only once). The buffer grows with the bytes
// read, to at most twice as many, or takes a regular file's size at once.
class FileBytes {
 public:
  // At most `mostBytes` bytes are read.
  explicit FileBytes(std::size_t mostBytes = static_cast<std::size_t>(kMaxImageFileBytes))
      : mostBytes_(mostBytes) {}

  // Opens the file at `path` and reads its first `signatureBytes`; when
  // `starts` accepts them, reads the rest too and closes the file. False with
  // the fault set when the file cannot be opened or read, when `starts`
  // refuses the first bytes (the fault is `refusal`; nothing more is read),
  // when the file holds more than mostBytes ("the file is larger than N
  // bytes"), or when the memory cannot be had. Never throws.
  bool read(const char* path, std::size_t signatureBytes, SignatureCheck starts,
            const char* refusal, FileFault& fault) noexcept;

  const unsigned char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

 private:
  bool readFrom(std::FILE* file, std::size_t signatureBytes, SignatureCheck starts,
                const char* refusal, FileFault& fault);

  std::size_t mostBytes_;
  std::vector<unsigned char> bytes_;
};
