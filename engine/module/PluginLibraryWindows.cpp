#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "PluginLibrary.h"
#include "WideFileNames.h"

namespace {

// The system's text for `error`, without its line end and full stop.
void describe(DWORD error, char* reason, std::size_t size) {
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, reason, static_cast<DWORD>(size), nullptr);
  if (length == 0) {
    std::snprintf(reason, size, "error %lu", static_cast<unsigned long>(error));
    return;
  }
  std::size_t end = length;
  while (end > 0 && std::strchr("\r\n. ", reason[end - 1]) != nullptr) --end;
  reason[end] = '\0';
}

}  // namespace

// The module's file in UTF-8, as every file name of the engine.
bool fileBesideModule(const char* name, char* path, std::size_t size) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&fileBesideModule), &module))
    return false;
  wchar_t file[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  wchar_t* separator = std::wcsrchr(file, L'\\');
  if (separator != nullptr) *separator = L'\0';
  const std::string folder = separator != nullptr ? utf8FileName(file) : std::string(".");
  const int written = std::snprintf(path, size, "%s\\%s", folder.c_str(), name);
  return written > 0 && static_cast<std::size_t>(written) < size;
}

// The library is loaded by its full path, with the libraries it needs searched
// in its own folder first (LOAD_WITH_ALTERED_SEARCH_PATH), as a plug-in's
// companions lie beside it. A missing dependency fails the call instead of
// showing a dialog box.
PluginOpening openPlugin(const char* path, RegisterInEngine& entry, char* reason,
                         std::size_t size) {
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(wideFileName(path).c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) {
    describe(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE, reason, size);
    return PluginOpening::kNotLoaded;
  }
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
  HMODULE library = LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD error = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (library == nullptr) {
    describe(error, reason, size);
    return PluginOpening::kNotLoaded;
  }
  entry = reinterpret_cast<RegisterInEngine>(
      reinterpret_cast<void*>(GetProcAddress(library, "register_in_engine")));
  if (entry != nullptr) return PluginOpening::kLoaded;
  FreeLibrary(library);
  return PluginOpening::kNoEntry;
}
