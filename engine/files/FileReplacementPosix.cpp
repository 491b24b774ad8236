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

// A new file beside `target`, created exclusively with `mode` less the umask;
// its descriptor, or -1 with errno set.
int createBeside(const std::string& target, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = nameBeside(target, "/", static_cast<unsigned long>(getpid()));
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// Whether fchown failed because the process may not give that owner or group
// (EINVAL: one the system cannot give in this user namespace).
bool ownerRefused(int error) {
  return error == EPERM || error == EINVAL;
}

// Gives the new file `descriptor` the old file's owner and group where the
// process may: both, or else the group alone (one of its members may give
// it). False when fchown failed for any other reason.
bool takeOwner(int descriptor, const struct stat& old) {
  if (fchown(descriptor, old.st_uid, old.st_gid) == 0) return true;
  if (!ownerRefused(errno)) return false;
  return fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0 || ownerRefused(errno);
}

// Gives the new file the old file's owner and group where the process may,
// then its mode (after them, since fchown may clear the set-ID bits). Where the
// group stays the process's own, that group gets only what both the old group
// and others had, so that no one may do more with the new file than with the
// old one.
bool takeOwnerAndMode(int descriptor, const struct stat& old) {
  struct stat made {};
  if (!takeOwner(descriptor, old) || fstat(descriptor, &made) != 0) return false;
  mode_t mode = old.st_mode & 07777;
  if (made.st_gid != old.st_gid) {
    const mode_t group = mode & S_IRWXG & (mode & S_IRWXO) << 3;
    mode = (mode & ~mode_t{S_IRWXG}) | group;
  }
  return fchmod(descriptor, mode) == 0;
}

}  // namespace

std::FILE* openReplacement(const char* path, std::string& target, std::string& temporary) {
  temporary.clear();
  struct stat status {};
  bool exists = false;
  if (!followLinks(path, target, status, exists)) return nullptr;
  if (exists && !S_ISREG(status.st_mode)) return std::fopen(target.c_str(), "wb");
  // A file that replaces another is its owner's alone until it has the old
  // file's owner and mode, before any byte is written to it.
  const int descriptor = createBeside(target, exists ? 0600 : 0666, temporary);
  if (descriptor < 0) {
    temporary.clear();
    return nullptr;
  }
  std::FILE* stream =
      !exists || takeOwnerAndMode(descriptor, status) ? fdopen(descriptor, "wb") : nullptr;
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
