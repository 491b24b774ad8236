#include "FileReading.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "FileNames.h"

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

long readUpTo(std::FILE* file, unsigned char* bytes, std::size_t count, FileFault& fault) {
  const std::size_t read = std::fread(bytes, 1, count, file);
  if (std::ferror(file) == 0) return static_cast<long>(read);
  setFault(fault, "read error (%s)", std::strerror(errno));
  return -1;
}

long readFirstBytes(const char* path, unsigned char* bytes, std::size_t count, FileFault& fault) {
  const FilePtr file = openForReading(path, fault);
  return file != nullptr ? readUpTo(file.get(), bytes, count, fault) : -1;
}

int64_t regularFileSize(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}
