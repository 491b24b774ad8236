#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "FileReplacementSystem.h"
#include "WideFileNames.h"

namespace {

// The errno value closest to the system error `error`.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME: return EINVAL;
    default: return EIO;
  }
}

bool failWithSystemError() {
  errno = errnoOf(GetLastError());
  return false;
}

// Whether `path` names an existing file on a disk (not a device such as NUL);
// `exists` tells whether anything is there at all.
bool isDiskFile(const std::wstring& path, bool& exists) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk;
}

// A new file beside `target`, created exclusively and opened for writing
// alone; its stream, or null with errno set.
std::FILE* createBeside(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = nameBeside(target, "/\\", GetCurrentProcessId());
    const std::wstring wideName = wideFileName(name.c_str());
    HANDLE file = CreateFileW(wideName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      failWithSystemError();
      return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
      CloseHandle(file);
      DeleteFileW(wideName.c_str());
      errno = EMFILE;
      return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream != nullptr) return stream;
    const int error = errno;
    _close(descriptor);
    DeleteFileW(wideName.c_str());
    errno = error;
    return nullptr;
  }
  errno = EEXIST;
  return nullptr;
}

}  // namespace

// The names are kept in UTF-8 from the wide form of `path`, so that a name
// given in a code page is split at its folder by its characters, not bytes.
std::FILE* openReplacement(const char* path, std::string& target, std::string& temporary) {
  temporary.clear();
  const std::wstring wideTarget = wideFileName(path);
  target = utf8FileName(wideTarget.c_str());
  bool exists = false;
  if (!isDiskFile(wideTarget, exists) && exists) return _wfopen(wideTarget.c_str(), L"wb");
  std::FILE* stream = createBeside(target, temporary);
  if (stream == nullptr) temporary.clear();
  return stream;
}

bool syncToDisk(std::FILE* stream) {
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))))) return true;
  return failWithSystemError();
}

// rename() does not replace an existing file on Windows.
bool moveOver(const std::string& from, const std::string& to) {
  if (MoveFileExW(wideFileName(from.c_str()).c_str(), wideFileName(to.c_str()).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  return failWithSystemError();
}

void removeFile(const std::string& path) {
  DeleteFileW(wideFileName(path.c_str()).c_str());
}
