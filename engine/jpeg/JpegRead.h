#pragma once

#include <cstddef>
#include <cstdint>

#include "BitmapLibrary.h"
#include "FileFault.h"
#include "ImageLimits.h"

// The bytes that every JPEG file starts with (the start-of-image marker and the
// next marker's first byte), and whether `bytes` (`count` of the file's first
// bytes) start with them.
constexpr std::size_t kJpegSignatureBytes = 3;
bool hasJpegSignature(const unsigned char* bytes, std::size_t count);

// The most scans a JPEG file may have. Progressive files have about ten; each
// scan passes over the whole image, so a small file of many scans would take
// very long.
constexpr int kMaxJpegScans = 256;

// The most pixels that a JPEG file's scans may cover together, the number of
// scans times the pixels: sixteen scans over the largest image allowed
// (libjpeg's progressive files have ten for colour, six for grey), all
// kMaxJpegScans scans over images of up to 8 Mi pixels. It bounds the work of
// a file of many scans, each of which may hold very few bytes.
constexpr uint64_t kMaxJpegScanPixels = 16 * kMaxImagePixels;

// A JPEG file of more than kSmallJpegPixels pixels whose scans hold fewer
// bytes of entropy-coded data than its pixels over this is refused before
// anything is sized from its header; the file's other segments (comments,
// application data, tables) hold no pixels and count for nothing. Huffman
// coding spends at least one bit on each block of 8 x 8 pixels that it codes,
// so the scans of a Huffman-coded file hold at most 512 pixels in a byte: one
// beyond the bound cannot hold its image and is refused as truncated.
// Arithmetic coding can pack a plain area much tighter (a plain grey picture
// of 16384 x 8192 pixels in a few bytes), and libjpeg decodes missing
// arithmetic-coded data as zeros without a word: such a file beyond the bound
// is refused as having more pixels than its image data can hold.
constexpr unsigned kMaxJpegPixelsPerByte = 1024;

// Images of up to this many pixels (512 x 512) are not refused for the size
// of their scans' data: they take little memory whatever they hold, and an
// arithmetic-coded picture of a plain area that small holds only a few bytes.
constexpr uint64_t kSmallJpegPixels = uint64_t{1} << 18;

// The image in the JPEG file at `path`, baseline or progressive. The file is
// read once, whole (see FileBytes), whatever it is: a regular file, a pipe, a
// device. Colour types map to image types: grey to 5; YCbCr and RGB to 3; CMYK
// and YCCK to 3, converted to RGB as CmykColors.h says. The pixels are as
// stored: an EXIF orientation is not applied. Refused with the fault set: a
// header that claims more than kMaxImagePixels pixels, or more than
// kSmallJpegPixels and more than kMaxJpegPixelsPerByte for each byte of the
// scans' data; more than
// kMaxJpegScans scans, or scans that cover more than kMaxJpegScanPixels (both
// before anything is decoded, as far as the file's marker segments show them,
// and again as libjpeg reads them); anything libjpeg reports, its warnings
// included (it only warns about a truncated file, which it would pad). Never
// returns a partial image; never throws.
BitmapBuffer* readJpeg(const char* path, FileFault& fault) noexcept;

// The same from a whole file's `size` bytes in memory.
BitmapBuffer* readJpegBytes(const unsigned char* bytes, std::size_t size,
                            FileFault& fault) noexcept;
