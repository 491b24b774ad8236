#include "CmykColors.h"

namespace {

// a x b / 255, rounded: the quotient of an odd divisor is never halfway.
unsigned char scaledProduct(unsigned a, unsigned b) {
  return static_cast<unsigned char>((a * b + 127) / 255);
}

}  // namespace

void cmykRowToRgb(const unsigned char* cmyk, unsigned char* rgb, uint32_t width,
                  bool adobeInverted) {
  // Plain inks become Adobe's inverted ones; then both take the same formula.
  const unsigned flip = adobeInverted ? 0 : 255;
  for (uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned black = cmyk[3] ^ flip;
    for (int channel = 0; channel < 3; ++channel)
      rgb[channel] = scaledProduct(cmyk[channel] ^ flip, black);
  }
}
