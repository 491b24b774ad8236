#pragma once

// What FileReplacement asks of the file system: the part that differs between
// systems. Every function sets errno when it fails.

#include <cstdio>
#include <string>

// Opens what a save to `path` writes: a new file beside the file to replace,
// created exclusively and named in `temporary` (on POSIX systems with that
// file's mode, owner and group, as FileReplacement.h tells); or, where the
// path names something that is not a file on a disk (a device), the path
// itself, with `temporary` left empty. `target` is the file the new one
// replaces. Null when nothing could be opened; no new file is left then.
std::FILE* openReplacement(const char* path, std::string& target, std::string& temporary);
// Makes sure the written bytes of `stream` (flushed) are on the disk.
bool syncToDisk(std::FILE* stream);
// Puts the complete file `from` in the place of `to`, replacing it.
bool moveOver(const std::string& from, const std::string& to);
void removeFile(const std::string& path);

// Shared by the systems' parts: the folder of `path`, up to and including its
// last separator (one of `separators`), or empty; and the next name for a new
// file beside `target`, ".<name>.<process>-<n>.new" in its folder.
std::string folderOf(const std::string& path, const char* separators);
std::string nameBeside(const std::string& target, const char* separators, unsigned long process);
