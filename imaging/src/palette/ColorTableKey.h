#pragma once

#include <algorithm>
#include <cstdint>

#include "../CompilerHints.h"

namespace rav::palette {

// The colour table has one entry per cell of 8 x 4 x 8 colours: blue >> 3 in
// bits 15..11, green >> 2 in bits 10..5, red >> 3 in bits 4..0.
constexpr int kRedCells = 32;
constexpr int kGreenCells = 64;
constexpr int kBlueCells = 32;
constexpr int kColorTableSize = kRedCells * kGreenCells * kBlueCells;

// The key's parts of a colour whose components all lie in 0..255: blue, and
// green with red.
inline uint32_t blueKeyPart(int32_t blue) {
  return (static_cast<uint32_t>(blue) & 0xF8u) << 8;
}
inline uint32_t greenRedKeyPart(int32_t green, int32_t red) {
  return (static_cast<uint32_t>(green) & 0xFCu) << 3 | static_cast<uint32_t>(red) >> 3;
}

// Key of a colour whose components all lie in 0..255.
inline uint32_t colorTableKey(int32_t red, int32_t green, int32_t blue) {
  return blueKeyPart(blue) | greenRedKeyPart(green, red);
}

// The table's entry for such a colour, with the blue part added to the table's
// address apart from the rest, so that it is ready while the green and red
// parts are combined: one step less between the colour and the load.
inline unsigned char tableEntry(const unsigned char* table, int32_t red, int32_t green,
                                int32_t blue) {
  return opaque(table + blueKeyPart(blue))[greenRedKeyPart(green, red)];
}

inline bool inByteRange(int32_t red, int32_t green, int32_t blue) {
  return (static_cast<uint32_t>(red) | static_cast<uint32_t>(green) |
          static_cast<uint32_t>(blue)) <= 255u;
}

inline int32_t clampToByte(int32_t value) {
  return std::min(std::max(value, 0), 255);
}

// Key of a colour clamped to 0..255.
inline uint32_t clampedColorTableKey(int32_t red, int32_t green, int32_t blue) {
  return colorTableKey(clampToByte(red), clampToByte(green), clampToByte(blue));
}

inline uint32_t cellKey(int redCell, int greenCell, int blueCell) {
  return static_cast<uint32_t>(blueCell) << 11 | static_cast<uint32_t>(greenCell) << 5 |
         static_cast<uint32_t>(redCell);
}

// A cell is represented by its corner, the highest colour in it.
constexpr int redCorner(int redCell) {
  return 8 * redCell + 7;
}
constexpr int greenCorner(int greenCell) {
  return 4 * greenCell + 3;
}
constexpr int blueCorner(int blueCell) {
  return 8 * blueCell + 7;
}

}  // namespace rav::palette
