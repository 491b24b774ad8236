#pragma once

// What the fuzzer knows of an image value: its geometry and a fingerprint of
// its pixels and palette, taken before a command call to compare with what
// the call made or left.

#include <cstdint>

#include "LBitmap"

struct ImageFacts {
  const BitmapBuffer* bitmap;  // null for a released image
  uint32_t width;
  uint32_t height;
  int32_t type;
  uint32_t aux;
  uint32_t paletteSize;
  uint64_t fingerprint;  // of the pixel rows and the palette block
};

ImageFacts factsOf(const LBitmap& record);
bool sameFacts(const ImageFacts& a, const ImageFacts& b);

// Whether the value at `index` (absolute) is an image: a full userdata with
// the registry's "LBitmap" metatable.
bool isImageValue(lua_State* L, int index);

// Fails unless `image` is a whole image of a known type: sides of at least 1,
// pixels, a palette exactly when indexed, at most 256 entries in use.
void checkWellFormed(const BitmapBuffer& image);
