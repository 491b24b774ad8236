// Fuzzes the host's PNG loader on mutated files. readPng must give either null
// with a fault message, or a whole image of the size and type that the file's
// header states, within the pixel limit, whose pixels and palette can be read
// to their ends; and the same outcome through a named pipe as from a file.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "BitmapLibrary.h"
#include "FuzzCheck.h"
#include "ImageFileCheck.h"
#include "PngRead.h"

namespace {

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

// A loaded image, checked against what the file's header states.
void checkLoaded(const BitmapBuffer& image, const std::optional<Header>& header) {
  fuzz::check(header.has_value(), "an image from a file that does not start with IHDR");
  char claim[96];
  std::snprintf(claim, sizeof claim, "header %u x %u, colour type %d, depth %d", header->width,
                header->height, header->colorType, header->bitDepth);
  fuzz::checkImage(image, header->width, header->height, expectedType(*header), claim);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepareInputFile("png");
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
  BitmapBuffer* image = fuzz::readInput(readPng, data, size);
  if (image != nullptr) {
    checkLoaded(*image, readHeader(data, size));
    delete image;
  }
  return 0;
}
