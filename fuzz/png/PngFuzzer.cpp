// Fuzzes the host's PNG loader on mutated files. readPng must give either null
// with a fault message, or a whole image of the size and type that the file's
// header states, within the pixel limit, whose pixels and palette can be read
// to their ends.

#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "BitmapLibrary.h"
#include "FuzzCheck.h"
#include "ImageLimits.h"
#include "PngRead.h"

namespace {

// The file that every input of this process is written to and loaded from: a
// plain array, which the exit handler that removes the file can still read.
char g_inputPath[64];

void writeInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_inputPath, "wb");
  fuzz::check(file != nullptr, "cannot create %s", g_inputPath);
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  fuzz::check(std::fclose(file) == 0 && written, "cannot write %s", g_inputPath);
}

uint32_t bigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

void writeBigEndian32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Rewrites the CRC of every whole chunk after the signature, so that mutated
// chunk contents reach the decoder rather than fail libpng's CRC check.
void fixChunkCrcs(uint8_t* data, size_t size) {
  constexpr size_t kChunkFraming = 12;  // length, type, CRC
  size_t at = 8;
  while (at + kChunkFraming <= size) {
    const uint32_t length = bigEndian32(data + at);
    if (length > size - at - kChunkFraming) break;
    const uLong crc = crc32(crc32(0, nullptr, 0), data + at + 4, length + 4);
    writeBigEndian32(data + at + 8 + length, static_cast<uint32_t>(crc));
    at += kChunkFraming + length;
  }
}

// What the file's IHDR chunk states.
struct Header {
  uint32_t width;
  uint32_t height;
  int bitDepth;
  int colorType;
};

// The IHDR chunk, which a PNG file must have first, after the 8-byte signature.
std::optional<Header> readHeader(const uint8_t* data, size_t size) {
  constexpr size_t kChunkData = 8 + 8;
  if (size < kChunkData + 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
  return Header{bigEndian32(data + kChunkData), bigEndian32(data + kChunkData + 4),
                data[kChunkData + 8], data[kChunkData + 9]};
}

// The image type the loader documents for the header's colour type and depth
// (0: none).
int32_t expectedType(const Header& header) {
  switch (header.colorType) {
    case 0:
      if (header.bitDepth == 1) return kBitmapBW;
      return header.bitDepth == 16 ? kBitmapGray16 : kBitmapGray;
    case 2: return kBitmapRGB;
    case 3: return kBitmapIndexed;
    case 4:
    case 6: return kBitmapRGBA;
    default: return 0;
  }
}

// Bytes per row of an image of `type`, as BitmapLibrary.h lays the types out.
uint64_t expectedRowBytes(int32_t type, uint64_t width) {
  switch (type) {
    case kBitmapRGB: return 3 * width;
    case kBitmapRGBA: return 4 * width;
    case kBitmapBW: return (width + 7) / 8;
    case kBitmapGray16: return 2 * width;
    default: return width;
  }
}

// Reads every byte, so that AddressSanitizer reports a block shorter than the
// image claims.
void readAll(const void* block, size_t bytes) {
  static volatile unsigned sink;
  unsigned sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += static_cast<const unsigned char*>(block)[i];
  sink = sink + sum;
}

void checkFault(const FileFault& fault) {
  const void* end = std::memchr(fault.text, '\0', sizeof fault.text);
  fuzz::check(end != nullptr, "null image without a terminated fault message");
  fuzz::check(fault.text[0] != '\0', "null image with an empty fault message");
}

void checkImage(const BitmapBuffer& image, const std::optional<Header>& header) {
  fuzz::check(header.has_value(), "an image from a file that does not start with IHDR");
  const int32_t type = expectedType(*header);
  fuzz::check(
      image.width == header->width && image.height == header->height && image.imageType == type,
      "header %u x %u, colour type %d, depth %d: image %u x %u of type %d, expected %d",
      header->width, header->height, header->colorType, header->bitDepth, image.width, image.height,
      image.imageType, type);
  fuzz::check(uint64_t{image.width} * image.height <= kMaxImagePixels,
              "an image of %u x %u pixels, above the limit", image.width, image.height);
  const uint64_t rowBytes = expectedRowBytes(type, image.width);
  fuzz::check(image.RowBytes() == rowBytes, "type %d, width %u: %u bytes per row, expected %llu",
              type, image.width, image.RowBytes(), static_cast<unsigned long long>(rowBytes));
  fuzz::check(image.pixels != nullptr, "an image without pixels");
  readAll(image.pixels, static_cast<size_t>(rowBytes) * image.height);
  if (type == kBitmapBW && image.width % 8 != 0) {
    const auto padding = static_cast<unsigned char>(0xFFu >> (image.width % 8));
    for (uint32_t y = 0; y < image.height; ++y) {
      fuzz::check((image.pixels[(y + 1) * rowBytes - 1] & padding) == 0,
                  "row %u of a 1-bit image has padding bits set", y);
    }
  }
  fuzz::check(image.aux == 0, "a loaded image with aux %u", image.aux);
  if (type == kBitmapIndexed) {
    fuzz::check(image.palette != nullptr && image.paletteSize <= BitmapBuffer::kPaletteEntries,
                "an indexed image with %u palette entries", image.paletteSize);
    readAll(image.palette, BitmapBuffer::kPaletteEntries * sizeof(BitmapColor));
  } else {
    fuzz::check(image.palette == nullptr, "an image of type %d with a palette", type);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(g_inputPath, sizeof g_inputPath, "/tmp/png_fuzzer-%ld.png",
                static_cast<long>(getpid()));
  std::atexit([] { std::remove(g_inputPath); });
  return 0;
}

// libFuzzer's own mutations, then, for all but one in eight, chunk CRCs made
// to match (the CRC failures stay reachable through the others).
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 8 != 0) fixChunkCrcs(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeInput(data, size);
  FileFault fault;
  std::memset(fault.text, 0x7F, sizeof fault.text);  // no terminator until one is written
  BitmapBuffer* image = readPng(g_inputPath, fault);
  if (image == nullptr) {
    checkFault(fault);
  } else {
    checkImage(*image, readHeader(data, size));
    delete image;
  }
  return 0;
}
