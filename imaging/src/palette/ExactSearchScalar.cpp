/*
 * Walks the palette once in index order, adding one channel's square at a time so that a hopeless
 * entry is dropped early.
 */
#include "ExactSearch.h"

namespace rav::palette {

unsigned char nearestEntryScalar(const RGBQUAD* palette, int32_t red, int32_t green,
                                 int32_t blue) {
  uint32_t bestDistance = 2147483647u;
  unsigned char bestIndex = 0;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& entry = palette[i];
    // A negative difference wraps but squares correctly: 10 - 12 becomes 2^32 - 2, whose square
    // modulo 2^32 is 4.
    const uint32_t dr = static_cast<uint32_t>(red) - entry.rgbRed;
    const uint32_t dg = static_cast<uint32_t>(green) - entry.rgbGreen;
    const uint32_t db = static_cast<uint32_t>(blue) - entry.rgbBlue;
    uint32_t distance = dr * dr;
    if (distance > bestDistance) continue;
    distance += dg * dg;
    if (distance > bestDistance) continue;
    distance += db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      bestIndex = static_cast<unsigned char>(i);
    }
  }
  return bestIndex;
}

}  // namespace rav::palette
