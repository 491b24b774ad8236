#include "FileReading.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FileNames.h"

namespace {

// The first block a file of unknown size is read into; each later block is as
// large as all the bytes before it.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;

// The size in bytes of `file` when it is a regular file; -1 for anything else
// (a pipe, a device), whose size says nothing about what it holds.
int64_t regularFileSize(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

// Reads up to `count` more bytes of `file` onto the end of `bytes`; false with
// the fault set on a read error.
bool readOnto(std::FILE* file, std::vector<unsigned char>& bytes, std::size_t count,
              FileFault& fault) {
  const std::size_t had = bytes.size();
  bytes.resize(had + count);
  bytes.resize(had + std::fread(bytes.data() + had, 1, count, file));
  if (std::ferror(file) == 0) return true;
  setFault(fault, "read error (%s)", std::strerror(errno));
  return false;
}

}  // namespace

FilePtr openForReading(const char* path, FileFault& fault) {
  FilePtr file(openNamedFile(path, "rb"));
  if (file == nullptr) {
    // Windows refuses to open a folder as "Permission denied"; say what it is.
    int error = errno;
    if (error == EACCES && namesFolder(path)) error = EISDIR;
    setFault(fault, "%s", std::strerror(error));
  }
  return file;
}

bool FileBytes::read(const char* path, std::size_t signatureBytes, SignatureCheck starts,
                     const char* refusal, FileFault& fault) noexcept {
  bytes_.clear();
  try {
    const FilePtr file = openForReading(path, fault);
    if (file != nullptr && readFrom(file.get(), signatureBytes, starts, refusal, fault))
      return true;
  } catch (...) {
    setFault(fault, "not enough memory");
  }
  bytes_.clear();
  bytes_.shrink_to_fit();
  return false;
}

bool FileBytes::readFrom(std::FILE* file, std::size_t signatureBytes, SignatureCheck starts,
                         const char* refusal, FileFault& fault) {
  if (!readOnto(file, bytes_, std::min(signatureBytes, mostBytes_), fault)) return false;
  if (!starts(bytes_.data(), bytes_.size())) {
    setFault(fault, "%s", refusal);
    return false;
  }
  const int64_t known = regularFileSize(file);
  if (known < 0 || static_cast<uint64_t>(known) <= mostBytes_) {
    // One byte more than allowed shows a file that holds more.
    const std::size_t most = mostBytes_ + 1;
    while (bytes_.size() < most) {
      const std::size_t had = bytes_.size();
      // A regular file's size, and one byte to see its end, in one block.
      std::size_t block = known >= static_cast<int64_t>(had)
                              ? static_cast<std::size_t>(known) - had + 1
                              : std::max(kFirstBlockBytes, had);
      block = std::min(block, most - had);
      if (!readOnto(file, bytes_, block, fault)) return false;
      if (bytes_.size() < had + block) return true;  // the end of the file
    }
  }
  setFault(fault, "the file is larger than %llu bytes",
           static_cast<unsigned long long>(mostBytes_));
  return false;
}
