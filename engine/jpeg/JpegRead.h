#pragma once

#include <cstddef>

#include "BitmapLibrary.h"
#include "FileFault.h"

// The bytes that every JPEG file starts with (the start-of-image marker and the
// next marker's first byte), and whether `bytes` (`count` of the file's first
// bytes) start with them.
constexpr std::size_t kJpegSignatureBytes = 3;
bool hasJpegSignature(const unsigned char* bytes, std::size_t count);

// The most scans a JPEG file may have. Progressive files have about ten; each
// scan passes over the whole image, so a small file of many scans would take
// very long.
constexpr int kMaxJpegScans = 256;

// A JPEG file of fewer bytes than its pixels over this is refused as truncated
// before anything is sized from its header. The most compact files libjpeg
// writes (a plain grey area, Huffman-coded with optimal tables, baseline or
// progressive) hold 256 pixels in a byte; this leaves other encoders four
// times that. (Arithmetic coding can pack a plain area tighter still.)
constexpr unsigned kMaxJpegPixelsPerByte = 1024;

// The image in the JPEG file at `path`, baseline or progressive. Colour types
// map to image types: grey to 5; YCbCr and RGB to 3; CMYK and YCCK to 3,
// converted to RGB as CmykColors.h says. The pixels are as stored: an EXIF
// orientation is not applied. Refused with the fault set: a header that claims
// more than kMaxImagePixels pixels, or more than kMaxJpegPixelsPerByte for each
// byte of the file; more than kMaxJpegScans scans; anything libjpeg reports,
// its warnings included (it only warns about a truncated file, which it
// would pad). Never returns a partial image; never throws.
BitmapBuffer* readJpeg(const char* path, FileFault& fault) noexcept;
