#pragma once

// What FileReplacement asks of the file system: the part that differs between
// systems. Every function sets errno when it fails.

#include <cstdio>
#include <string>

// Opens what a save to `path` writes: a new file beside the file to replace,
// created exclusively and named in `temporary`; or, where the path names
// something that is not a file on a disk (a device), the path itself, with
// `temporary` left empty. `target` is the file the new one replaces. Null
// when nothing could be opened; no new file is left then.
std::FILE* openReplacement(const char* path, std::string& target, std::string& temporary);
// Makes sure the written bytes of `stream` (flushed) are on the disk.
bool syncToDisk(std::FILE* stream);
// Puts the complete file `from` in the place of `to`, replacing it.
bool moveOver(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
