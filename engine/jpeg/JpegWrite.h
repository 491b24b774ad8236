#pragma once

#include "BitmapLibrary.h"
#include "FileFault.h"

// The quality of a JPEG file unless the caller chooses one, and its range.
constexpr int kDefaultJpegQuality = 90;
constexpr int kMinJpegQuality = 1;
constexpr int kMaxJpegQuality = 100;

// Writes `image` to the JPEG file at `path` at `quality` (kMinJpegQuality to
// kMaxJpegQuality, libjpeg's scale), baseline, with the colours subsampled
// 2 x 2 below quality 90 and kept whole from 90 up. A JPEG file holds RGB
// (type 3) and grey (type 5) images only: any other type is refused, with a
// fault that says how to convert it, before any file is made. What lies at
// `path` is replaced only by a complete file (see FileReplacement): on failure
// it is left as it was and the fault is set. Never throws.
bool writeJpeg(const BitmapBuffer& image, const char* path, int quality, FileFault& fault) noexcept;
