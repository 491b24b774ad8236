/*
 * Each operation is written once, as a backward mapping from a destination pixel to its source
 * pixel; transform walks the destination row by row, asks sourceOf for the coordinates and copies
 * one pixel. The size helpers and transform share rowBytes, so buffers sized by sourceBytes and
 * destinationBytes match the strides transform uses. Buffers belong to the caller and their sizes
 * are not checked.
 */
#pragma once

// The straightforward pixel-at-a-time mapping of CImageTransform, kept as the
// oracle that the fast kernels must equal byte for byte, and helpers to build
// and size test images.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace reference {

enum class Operation { Rotate90, Rotate180, Rotate270, VerticalFlip, HorizontalFlip };

constexpr Operation kOperations[] = {Operation::Rotate90, Operation::Rotate180,
                                     Operation::Rotate270, Operation::VerticalFlip,
                                     Operation::HorizontalFlip};
// transform handles depth 1 as single bits and anything else as whole bytes, so a depth added here
// has to be a multiple of 8.
constexpr uint32_t kDepths[] = {1, 8, 24};

inline const char* nameOf(Operation operation) {
  switch (operation) {
    case Operation::Rotate90: return "Rotate90";
    case Operation::Rotate180: return "Rotate180";
    case Operation::Rotate270: return "Rotate270";
    case Operation::VerticalFlip: return "VerticalFlip";
    case Operation::HorizontalFlip: return "HorizontalFlip";
  }
  return "?";
}

inline bool turnsQuarter(Operation operation) {
  return operation == Operation::Rotate90 || operation == Operation::Rotate270;
}

// Rows end on a byte boundary and get no wider alignment: 10 pixels take (10 + 7) / 8 = 2 bytes at
// 1 bit and 30 bytes at 24 bits.
inline size_t rowBytes(size_t pixels, uint32_t bitsPerPixel) {
  return bitsPerPixel == 1 ? (pixels + 7) / 8 : pixels * (bitsPerPixel / 8);
}

inline size_t sourceBytes(size_t width, size_t height, uint32_t bitsPerPixel) {
  return height * rowBytes(width, bitsPerPixel);
}

// A quarter turn yields width rows of height pixels, so at 1 bit the size can change: 10 x 3 takes
// 3 * 2 = 6 bytes as source but 10 * 1 = 10 bytes as destination.
inline size_t destinationBytes(Operation operation, size_t width, size_t height,
                               uint32_t bitsPerPixel) {
  return turnsQuarter(operation) ? width * rowBytes(height, bitsPerPixel)
                                 : height * rowBytes(width, bitsPerPixel);
}

// Source (row, column) of destination pixel [i][j].
inline void sourceOf(Operation operation, size_t width, size_t height, size_t i, size_t j,
                     size_t& row, size_t& column) {
  // The subtractions are unsigned, so i and j must lie inside the destination's shape.
  // VerticalFlip mirrors the columns within a row, while HorizontalFlip reverses the order of the
  // rows.
  switch (operation) {
    case Operation::Rotate90: row = j, column = width - 1 - i; break;
    case Operation::Rotate180: row = height - 1 - i, column = width - 1 - j; break;
    case Operation::Rotate270: row = height - 1 - j, column = i; break;
    case Operation::VerticalFlip: row = i, column = width - 1 - j; break;
    case Operation::HorizontalFlip: row = height - 1 - i, column = j; break;
  }
}

// Every destination pixel fetched from its source pixel; a 1-bit pixel is set or
// cleared in place, so the destination's padding bits stay as they were.
inline void transform(Operation operation, size_t width, size_t height, uint32_t bitsPerPixel,
                      const uint8_t* source, uint8_t* destination) {
  const size_t rows = turnsQuarter(operation) ? width : height;
  const size_t columns = turnsQuarter(operation) ? height : width;
  const size_t sourceStride = rowBytes(width, bitsPerPixel);
  const size_t destinationStride = rowBytes(columns, bitsPerPixel);
  // Zero at 1 bit, where only the bit branch runs.
  const size_t pixelBytes = bitsPerPixel / 8;
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < columns; ++j) {
      size_t row = 0, column = 0;
      sourceOf(operation, width, height, i, j, row, column);
      if (bitsPerPixel == 1) {
        // The leftmost pixel is the highest bit: column 10 is byte 1 of its row, mask 0x20.
        const bool set = (source[row * sourceStride + column / 8] & (0x80u >> (column % 8))) != 0;
        uint8_t& byte = destination[i * destinationStride + j / 8];
        const unsigned mask = 0x80u >> (j % 8);
        byte = static_cast<uint8_t>(set ? (byte | mask) : (byte & ~mask));
      } else {
        for (size_t b = 0; b < pixelBytes; ++b)
          destination[i * destinationStride + j * pixelBytes + b] =
              source[row * sourceStride + column * pixelBytes + b];
      }
    }
  }
}

// The C++ standard fixes the output of mt19937 for a given seed, so a failing image can be built
// again from its seed.
inline std::vector<uint8_t> randomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator() >> 24);
  return bytes;
}

// Clears the padding bits at the end of every 1-bit row.
inline void clearPadding(std::vector<uint8_t>& image, size_t width, size_t height) {
  const size_t stride = (width + 7) / 8;
  // With full bytes there is no padding, and the mask below would become 0x00 and wipe eight real
  // pixels.
  if (width % 8 == 0) return;
  // For width 10 the mask is the low byte of 0xFF00 >> 2, which is 0xC0: the two pixels stay and
  // six bits go.
  for (size_t row = 0; row < height; ++row)
    image[row * stride + stride - 1] &= static_cast<uint8_t>(0xFF00u >> (width % 8));
}

}  // namespace reference
