/*
 * Prepares the canvas for a transform: Create supplies zeroed pixels and, for an indexed type, a
 * grey ramp that the source's palette then overwrites.
 */
#include "BlankImage.h"

#include <cstring>

BitmapBuffer* blankImageLike(const BitmapBuffer& source, uint32_t width, uint32_t height) noexcept {
  BitmapBuffer* image = BitmapBuffer::Create(width, height, source.imageType);
  if (image != nullptr && image->palette != nullptr && source.palette != nullptr) {
    std::memcpy(image->palette, source.palette,
                BitmapBuffer::kPaletteEntries * sizeof(BitmapColor));
    image->paletteSize = source.paletteSize;
  }
  return image;
}
