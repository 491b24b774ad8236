#pragma once

// File names as the engine takes them from scripts and command lines. On POSIX
// systems a name is bytes and is passed on as it is. On Windows a name is
// UTF-8, opened through the system's wide-character functions, so that a
// picture can be named in any language; a name that is not valid UTF-8 keeps
// the meaning of the process's ANSI code page, as the narrow functions read
// it. The one part of naming files that differs between systems.

#include <cstdio>
#include <string>

// std::fopen of the file called `name`.
std::FILE* openNamedFile(const char* name, const char* mode);

// Whether `name` is a folder.
bool namesFolder(const char* name);

// std::remove and std::rename of files called so.
int removeNamedFile(const char* name);
int renameNamedFile(const char* from, const char* to);

// `name` as libraries that open files by narrow names in the ANSI code page
// (log4cplus) take it: on Windows a UTF-8 name converted to that code page,
// which reaches the file where the code page holds its every character.
std::string codePageName(const char* name);
