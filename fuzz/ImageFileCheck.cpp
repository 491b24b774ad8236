#include "ImageFileCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzCheck.h"
#include "ImageLimits.h"
#include "NamedPipe.h"

namespace fuzz {
namespace {

// Plain arrays, which the exit handler that removes the files can still read.
char g_inputPath[64];
char g_pipePath[64];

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

// Writes the input to the process's input file; its path.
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

// Fills the fault with bytes that are no terminator, so that a reader that
// writes no message is caught.
void poisonFault(FileFault& fault) {
  std::memset(fault.text, 0x7F, sizeof fault.text);
}

// A refused file: the fault holds a terminated, non-empty message.
void checkFault(const FileFault& fault) {
  const void* end = std::memchr(fault.text, '\0', sizeof fault.text);
  check(end != nullptr, "null image without a terminated fault message");
  check(fault.text[0] != '\0', "null image with an empty fault message");
}

// Whether the input is also read through the pipe: one in four, by a hash of
// its bytes.
bool readsThroughThePipe(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % 4 == 0;
}

// Whether two images hold the same size, type, pixels and palette.
bool sameImage(const BitmapBuffer& a, const BitmapBuffer& b) {
  if (a.width != b.width || a.height != b.height || a.imageType != b.imageType ||
      a.RowBytes() != b.RowBytes() || a.paletteSize != b.paletteSize ||
      (a.palette == nullptr) != (b.palette == nullptr))
    return false;
  if (std::memcmp(a.pixels, b.pixels, size_t{a.RowBytes()} * a.height) != 0) return false;
  return a.palette == nullptr ||
         std::memcmp(a.palette, b.palette, BitmapBuffer::kPaletteEntries * sizeof(BitmapColor)) == 0;
}

}  // namespace

void prepareInputFile(const char* format) {
  std::snprintf(g_inputPath, sizeof g_inputPath, "/tmp/%s_fuzzer-%ld.%s", format,
                static_cast<long>(getpid()), format);
  std::snprintf(g_pipePath, sizeof g_pipePath, "/tmp/%s_fuzzer-%ld.pipe", format,
                static_cast<long>(getpid()));
  check(makeNamedPipe(g_pipePath), "cannot make the named pipe %s", g_pipePath);
  std::atexit([] {
    std::remove(g_inputPath);
    std::remove(g_pipePath);
  });
}

BitmapBuffer* readInput(ImageReader read, const uint8_t* data, size_t size) {
  const char* path = writeInputFile(data, size);
  FileFault fault;
  poisonFault(fault);
  BitmapBuffer* image = read(path, fault);
  if (image == nullptr) checkFault(fault);
  if (!readsThroughThePipe(data, size)) return image;
  FileFault pipeFault;
  poisonFault(pipeFault);
  BitmapBuffer* piped = readWhileWriting(g_pipePath, data, size, [&] {
    return read(g_pipePath, pipeFault);
  });
  check((image == nullptr) == (piped == nullptr), "from the file: %s; through the pipe: %s",
        image != nullptr ? "an image" : fault.text, piped != nullptr ? "an image" : pipeFault.text);
  if (image == nullptr) {
    check(std::strcmp(fault.text, pipeFault.text) == 0,
          "refused from the file with \"%s\", through the pipe with \"%s\"", fault.text,
          pipeFault.text);
  } else {
    check(sameImage(*image, *piped), "the image through the pipe differs from the file's");
    delete piped;
  }
  return image;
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
