/*
 * Flips a 1-bit image top to bottom, copying each row to its mirrored place.
 */
#include "BitKernels.h"

namespace rav::transform {

void reverseRowOrderBits(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const size_t rowBytes = bitRowBytes(width);
  const size_t wholeBytes = width / 8;
  const size_t lastPixels = width % 8;
  for (size_t row = 0; row < height; ++row) {
    const uint8_t* from = source + row * rowBytes;
    uint8_t* to = destination + (height - 1 - row) * rowBytes;
    std::memcpy(to, from, wholeBytes);
    // Width 13 leaves 5 pixels after one whole byte; with none left, from[wholeBytes] would lie
    // past the row.
    if (lastPixels != 0)
      mergeUnderMask(to + wholeBytes, from[wholeBytes], leadingPixelsMask(lastPixels));
  }
}

}  // namespace rav::transform
