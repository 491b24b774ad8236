#include <rav_Transform/ImageTransform.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t kUnsupportedDepth = 0xFFFFFFFFu;

enum class Operation { Rotate90, Rotate180, Rotate270, VerticalFlip, HorizontalFlip };

uint32_t resultFor(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return (width * height + 7u) / 8u;
    case 8: return width * height;
    case 24: return 3u * width * height;
    default: return kUnsupportedDepth;
  }
}

bool turnsQuarter(Operation operation) {
  return operation == Operation::Rotate90 || operation == Operation::Rotate270;
}

// Source (row, column) of destination pixel [i][j].
void sourceOf(Operation operation, size_t width, size_t height, size_t i, size_t j, size_t& row,
              size_t& column) {
  switch (operation) {
    case Operation::Rotate90: row = j; column = width - 1 - i; break;
    case Operation::Rotate180: row = height - 1 - i; column = width - 1 - j; break;
    case Operation::Rotate270: row = height - 1 - j; column = i; break;
    case Operation::VerticalFlip: row = i; column = width - 1 - j; break;
    case Operation::HorizontalFlip: row = height - 1 - i; column = j; break;
  }
}

void transformBytes(Operation operation, size_t width, size_t height, size_t pixelBytes,
                    const unsigned char* source, unsigned char* destination) {
  const size_t rows = turnsQuarter(operation) ? width : height;
  const size_t columns = turnsQuarter(operation) ? height : width;
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < columns; ++j) {
      size_t row = 0, column = 0;
      sourceOf(operation, width, height, i, j, row, column);
      std::memcpy(destination + (i * columns + j) * pixelBytes,
                  source + (row * width + column) * pixelBytes, pixelBytes);
    }
  }
}

void transformBits(Operation operation, size_t width, size_t height, const unsigned char* source,
                   unsigned char* destination) {
  const size_t rows = turnsQuarter(operation) ? width : height;
  const size_t columns = turnsQuarter(operation) ? height : width;
  const size_t sourceStride = (width + 7) / 8;
  const size_t destinationStride = (columns + 7) / 8;
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < columns; ++j) {
      size_t row = 0, column = 0;
      sourceOf(operation, width, height, i, j, row, column);
      const bool set = (source[row * sourceStride + column / 8] & (0x80u >> (column % 8))) != 0;
      unsigned char& byte = destination[i * destinationStride + j / 8];
      const unsigned mask = 0x80u >> (j % 8);
      byte = static_cast<unsigned char>(set ? (byte | mask) : (byte & ~mask));
    }
  }
}

uint32_t run(Operation operation, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
             const unsigned char* source, unsigned char* destination) {
  if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24) return kUnsupportedDepth;
  const uint32_t result = resultFor(width, height, bitsPerPixel);
  if (destination == nullptr || width == 0 || height == 0) return result;
  if (bitsPerPixel == 1)
    transformBits(operation, width, height, source, destination);
  else
    transformBytes(operation, width, height, bitsPerPixel / 8, source, destination);
  return result;
}

}  // namespace

CImageTransform::CImageTransform() = default;
CImageTransform::CImageTransform(const CImageTransform&) = default;
CImageTransform& CImageTransform::operator=(const CImageTransform&) = default;
CImageTransform::~CImageTransform() = default;

uint32_t CImageTransform::Rotate90(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                   unsigned char* source, unsigned char* destination) {
  return run(Operation::Rotate90, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::Rotate180(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                    unsigned char* source, unsigned char* destination) {
  return run(Operation::Rotate180, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::Rotate270(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                    unsigned char* source, unsigned char* destination) {
  return run(Operation::Rotate270, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::VerticalFlip(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                       unsigned char* source, unsigned char* destination) {
  return run(Operation::VerticalFlip, width, height, bitsPerPixel, source, destination);
}

uint32_t CImageTransform::HorizontalFlip(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                         unsigned char* source, unsigned char* destination) {
  return run(Operation::HorizontalFlip, width, height, bitsPerPixel, source, destination);
}
