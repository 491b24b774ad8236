/*
 * Passes each name's bytes unchanged to the system, or back to the caller.
 */
#include <sys/stat.h>

#include "FileNames.h"

std::FILE* openNamedFile(const char* name, const char* mode) {
  return std::fopen(name, mode);
}

bool namesFolder(const char* name) {
  struct stat status {};
  // stat follows symbolic links, so a link to a folder counts as one.
  return stat(name, &status) == 0 && S_ISDIR(status.st_mode);
}

int removeNamedFile(const char* name) {
  return std::remove(name);
}

int renameNamedFile(const char* from, const char* to) {
  return std::rename(from, to);
}

std::string codePageName(const char* name) {
  return name;
}
