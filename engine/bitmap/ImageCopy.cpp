/*
 * Builds the duplicate through BitmapBuffer's pointer constructor, turning any exception into
 * null.
 */
#include "ImageCopy.h"

BitmapBuffer* imageCopy(const BitmapBuffer& source) noexcept {
  try {
    BitmapBuffer* copy = new BitmapBuffer(&source);
    if (copy != nullptr) copy->aux = 0;
    return copy;
  } catch (...) {
    return nullptr;
  }
}
