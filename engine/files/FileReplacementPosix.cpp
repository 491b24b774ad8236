#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "FileReplacementSystem.h"

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The file a write to `path` reaches: symbolic links followed (relative ones
// from the folder that holds them), a missing file named as it would be
// created. False with errno set.
bool followLinks(const char* path, std::string& file, struct stat& status, bool& exists) {
  file = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (lstat(file.c_str(), &status) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      return true;
    }
    char target[PATH_MAX];
    const ssize_t length = readlink(file.c_str(), target, sizeof target);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string link(target, static_cast<std::size_t>(length));
    file = !link.empty() && link[0] == '/' ? link : folderOf(file, "/") + link;
  }
  errno = ELOOP;
  return false;
}

// A new file beside `target`, created exclusively with mode 0666 less the
// umask; its descriptor, or -1 with errno set.
int createBeside(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = nameBeside(target, "/", static_cast<unsigned long>(getpid()));
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

std::FILE* openReplacement(const char* path, std::string& target, std::string& temporary) {
  temporary.clear();
  struct stat status {};
  bool exists = false;
  if (!followLinks(path, target, status, exists)) return nullptr;
  if (exists && !S_ISREG(status.st_mode)) return std::fopen(target.c_str(), "wb");
  const int descriptor = createBeside(target, temporary);
  if (descriptor < 0) {
    temporary.clear();
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "wb");
  if (stream != nullptr) return stream;
  const int error = errno;
  ::close(descriptor);
  unlink(temporary.c_str());
  temporary.clear();
  errno = error;
  return nullptr;
}

bool syncToDisk(std::FILE* stream) {
  return fsync(fileno(stream)) == 0;
}

bool moveOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) {
  unlink(path.c_str());
}
