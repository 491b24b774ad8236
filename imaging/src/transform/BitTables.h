#pragma once

// Compile-time tables and helpers for 1-bit rows and 8 x 8 bit matrices: the
// first pixel of a row is the most significant bit of its first byte.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rav::transform {

constexpr std::array<uint8_t, 256> makeReversedBits() {
  std::array<uint8_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    unsigned reversed = 0;
    for (unsigned bit = 0; bit < 8; ++bit)
      if (value & (1u << bit)) reversed |= 0x80u >> bit;
    table[value] = static_cast<uint8_t>(reversed);
  }
  return table;
}

// kReversedBits[b] is b with its bit order reversed (bit 7 <-> bit 0, ...).
inline constexpr std::array<uint8_t, 256> kReversedBits = makeReversedBits();

// Reverses the order of the bits within each byte of `bits`.
constexpr uint64_t reverseBitsInEachByte(uint64_t bits) {
  bits = (bits >> 1 & 0x5555555555555555ull) | (bits & 0x5555555555555555ull) << 1;
  bits = (bits >> 2 & 0x3333333333333333ull) | (bits & 0x3333333333333333ull) << 2;
  return (bits >> 4 & 0x0F0F0F0F0F0F0F0Full) | (bits & 0x0F0F0F0F0F0F0F0Full) << 4;
}

// Bytes of a row of `pixels` 1-bit pixels.
constexpr size_t bitRowBytes(size_t pixels) {
  return (pixels + 7) / 8;
}

// Mask of the first `pixels` (1..8) pixels of a byte.
constexpr uint8_t leadingPixelsMask(size_t pixels) {
  return static_cast<uint8_t>(0xFF00u >> pixels);
}

// Writes the pixels of `value` selected by `mask` into `*target`, keeping the others.
inline void mergeUnderMask(uint8_t* target, uint8_t value, uint8_t mask) {
  *target = static_cast<uint8_t>((*target & ~mask) | (value & mask));
}

// An 8 x 8 bit matrix, row m in byte 7 - m (row 0 most significant), column t in
// bit 7 - t of each byte; returns its transpose in the same layout.
inline uint64_t transposeBitMatrix(uint64_t matrix) {
  uint64_t swap = (matrix ^ (matrix >> 7)) & 0x00AA00AA00AA00AAull;
  matrix ^= swap ^ (swap << 7);
  swap = (matrix ^ (matrix >> 14)) & 0x0000CCCC0000CCCCull;
  matrix ^= swap ^ (swap << 14);
  swap = (matrix ^ (matrix >> 28)) & 0x00000000F0F0F0F0ull;
  matrix ^= swap ^ (swap << 28);
  return matrix;
}

// Up to eight rows of one byte each, row m at source + m * step; missing rows are 0.
inline uint64_t gatherBitMatrix(const uint8_t* source, ptrdiff_t step, size_t rows) {
  uint64_t matrix = 0;
  for (size_t m = 0; m < rows; ++m)
    matrix |= static_cast<uint64_t>(source[static_cast<ptrdiff_t>(m) * step]) << (56 - 8 * m);
  return matrix;
}

}  // namespace rav::transform
