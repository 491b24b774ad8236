/*
 * Converts narrow names to UTF-16 for the wide-character file functions, and back. Opening,
 * testing, removing and renaming all go through wideFileName, which tries strict UTF-8 before the
 * ANSI code page. decode and encode each ask for the length first, then convert into a buffer of
 * that size.
 */
#include <windows.h>

#include "FileNames.h"
#include "WideFileNames.h"

namespace {

// `text` converted from code page `page` (MultiByteToWideChar's flags
// `flags`); false when it is not valid there.
bool decode(const char* text, UINT page, DWORD flags, std::wstring& wide) {
  const int length = MultiByteToWideChar(page, flags, text, -1, nullptr, 0);
  if (length <= 0) return false;
  // The source length of -1 makes the count include the terminating null: "abc" gives 4, and the
  // last resize cuts it to 3.
  wide.resize(static_cast<std::size_t>(length));
  if (MultiByteToWideChar(page, flags, text, -1, &wide[0], length) != length) return false;
  wide.resize(static_cast<std::size_t>(length - 1));
  return true;
}

// `wide` (null-terminated) converted to code page `page`.
std::string encode(const wchar_t* wide, UINT page) {
  const int length = WideCharToMultiByte(page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(page, 0, wide, -1, &text[0], length, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(length - 1));
  return text;
}

}  // namespace

std::wstring wideFileName(const char* name) {
  std::wstring wide;
  // The flag makes malformed UTF-8 fail instead of being converted with replacements; the code
  // page attempt below depends on that failure.
  if (decode(name, CP_UTF8, MB_ERR_INVALID_CHARS, wide)) return wide;
  if (decode(name, CP_ACP, 0, wide)) return wide;
  return std::wstring();
}

std::string utf8FileName(const wchar_t* wide) {
  return encode(wide, CP_UTF8);
}

std::FILE* openNamedFile(const char* name, const char* mode) {
  return _wfopen(wideFileName(name).c_str(), wideFileName(mode).c_str());
}

bool namesFolder(const char* name) {
  const DWORD attributes = GetFileAttributesW(wideFileName(name).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int removeNamedFile(const char* name) {
  return _wremove(wideFileName(name).c_str());
}

int renameNamedFile(const char* from, const char* to) {
  return _wrename(wideFileName(from).c_str(), wideFileName(to).c_str());
}

std::string codePageName(const char* name) {
  return encode(wideFileName(name).c_str(), CP_ACP);
}
