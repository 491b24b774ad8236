/*
 * Answers layout questions from the type code alone, so sizes can be worked out without an image.
 */
#include "PixelLayout.h"

#include "BitmapLibrary.h"

namespace bitmap_layout {

bool isKnownType(int32_t imageType) {
  return imageType >= kBitmapRGB && imageType <= kBitmapIndexed;
}

uint32_t bytesPerPixel(int32_t imageType) {
  switch (imageType) {
    case kBitmapRGB: return 3;
    case kBitmapRGBA: return 4;
    case kBitmapGray: return 1;
    case kBitmapGray16: return 2;
    case kBitmapIndexed: return 1;
    default: return 0;
  }
}

uint64_t rowBytes(uint64_t width, int32_t imageType) {
  // Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
  if (imageType == kBitmapBW) return (width + 7) / 8;
  return width * bytesPerPixel(imageType);
}

}  // namespace bitmap_layout
