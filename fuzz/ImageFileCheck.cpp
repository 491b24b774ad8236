/*
 * Gives the image fuzzers one input file per process and judges what a reader made of it.
 * prepareInputFile() must run first, as it sets the path that writeInputFile() overwrites for each
 * input. A fuzzer poisons the fault before reading, then calls checkFault() for a null image or
 * checkImage() for a loaded one; a broken property aborts in check().
 */
#include "ImageFileCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzCheck.h"
#include "ImageLimits.h"

namespace fuzz {
namespace {

// A plain array, which the exit handler that removes the file can still read.
char g_inputPath[64];

// Bytes per row of an image of `type`, as BitmapLibrary.h lays the types out.
uint64_t expectedRowBytes(int32_t type, uint64_t width) {
  switch (type) {
    case kBitmapRGB: return 3 * width;
    case kBitmapRGBA: return 4 * width;
    // Rounds up to whole bytes: 9 pixels take 2.
    case kBitmapBW: return (width + 7) / 8;
    case kBitmapGray16: return 2 * width;
    default: return width;
  }
}

// Reads every byte, so that AddressSanitizer reports a block shorter than the
// image claims.
void readAll(const void* block, size_t bytes) {
  // Volatile, so the compiler cannot drop the reads whose sum ends up here.
  static volatile unsigned sink;
  unsigned sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += static_cast<const unsigned char*>(block)[i];
  sink = sink + sum;
}

}  // namespace

// The format "png" in process 1234 gives /tmp/png_fuzzer-1234.png; the process number keeps
// parallel fuzzers apart.
void prepareInputFile(const char* format) {
  std::snprintf(g_inputPath, sizeof g_inputPath, "/tmp/%s_fuzzer-%ld.%s", format,
                static_cast<long>(getpid()), format);
  std::atexit([] { std::remove(g_inputPath); });
}

const char* writeInputFile(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_inputPath, "wb");
  check(file != nullptr, "cannot create %s", g_inputPath);
  // An empty input skips fwrite and leaves an empty file.
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  // fclose comes first in the condition, so the file is closed even after a short write, and
  // errors in flushing the buffer are seen.
  check(std::fclose(file) == 0 && written, "cannot write %s", g_inputPath);
  return g_inputPath;
}

void poisonFault(FileFault& fault) {
  std::memset(fault.text, 0x7F, sizeof fault.text);
}

void checkFault(const FileFault& fault) {
  const void* end = std::memchr(fault.text, '\0', sizeof fault.text);
  check(end != nullptr, "null image without a terminated fault message");
  check(fault.text[0] != '\0', "null image with an empty fault message");
}

void checkImage(const BitmapBuffer& image, uint32_t width, uint32_t height, int32_t type,
                const char* claim) {
  check(image.width == width && image.height == height && image.imageType == type,
        "%s: image %u x %u of type %d, expected %u x %u of type %d", claim, image.width,
        image.height, image.imageType, width, height, type);
  check(uint64_t{image.width} * image.height <= kMaxImagePixels,
        "an image of %u x %u pixels, above the limit", image.width, image.height);
  // Computed apart from RowBytes() and compared with it before the value is used to walk the
  // pixels.
  const uint64_t rowBytes = expectedRowBytes(type, image.width);
  check(image.RowBytes() == rowBytes, "type %d, width %u: %u bytes per row, expected %llu", type,
        image.width, image.RowBytes(), static_cast<unsigned long long>(rowBytes));
  check(image.pixels != nullptr, "an image without pixels");
  readAll(image.pixels, static_cast<size_t>(rowBytes) * image.height);
  if (type == kBitmapBW && image.width % 8 != 0) {
    // The low bits past the picture: a width of 10 uses 2 bits of the last byte, so the mask is
    // 0xFF >> 2 = 0x3F.
    const auto padding = static_cast<unsigned char>(0xFFu >> (image.width % 8));
    for (uint32_t y = 0; y < image.height; ++y) {
      check((image.pixels[(y + 1) * rowBytes - 1] & padding) == 0,
            "row %u of a 1-bit image has padding bits set", y);
    }
  }
  check(image.aux == 0, "a loaded image with aux %u", image.aux);
  if (type == kBitmapIndexed) {
    check(image.palette != nullptr && image.paletteSize <= BitmapBuffer::kPaletteEntries,
          "an indexed image with %u palette entries", image.paletteSize);
    // Reads the full table, not just paletteSize entries, so a palette block allocated too short
    // is caught.
    readAll(image.palette, BitmapBuffer::kPaletteEntries * sizeof(BitmapColor));
  } else {
    check(image.palette == nullptr, "an image of type %d with a palette", type);
  }
}

}  // namespace fuzz
