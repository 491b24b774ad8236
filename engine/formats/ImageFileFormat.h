#pragma once

// The one place that picks an image file's format: when loading, by the
// file's first bytes (whatever its name); when saving, by the name.

#include "BitmapLibrary.h"
#include "FileFault.h"

// The image in the PNG or JPEG file at `path` (see readPng and readJpeg), or
// null with the fault set; "not a PNG or JPEG file" for a file that starts as
// neither (nothing more of it is read). The file is opened and read once,
// whole, whatever it is (a regular file, a pipe, a device), and its format
// and bounds are decided from the bytes read. Never throws.
BitmapBuffer* readImageFile(const char* path, FileFault& fault) noexcept;

// Whether a save to `path` writes JPEG: the name ends in ".jpg" or ".jpeg",
// in any case.
bool savesAsJpeg(const char* path);

// Writes `image` to `path`: JPEG at `jpegQuality` where savesAsJpeg says so
// (see writeJpeg), PNG otherwise (see writePng). Never throws.
bool writeImageFile(const BitmapBuffer& image, const char* path, int jpegQuality,
                    FileFault& fault) noexcept;
