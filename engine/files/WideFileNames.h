#pragma once

// The Windows side of file names (see FileNames.h): the wide-character form
// that the system's W functions take, and back.

#include <string>

// `name` in UTF-16: decoded as UTF-8 where it is valid UTF-8, else in the
// process's ANSI code page.
std::wstring wideFileName(const char* name);

// `wide` (null-terminated) in UTF-8.
std::string utf8FileName(const wchar_t* wide);
