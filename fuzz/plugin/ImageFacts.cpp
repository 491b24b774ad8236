/*
 * Reduces an image to a small record that can be compared later without keeping a copy of its
 * pixels, and tests whether values and bitmaps are what the fuzzer takes them for. A caller first
 * makes sure that a stack value is an image, then takes its facts before a call and again after
 * it; equal facts mean that the call left the image alone.
 */
#include "ImageFacts.h"

#include <cstring>

#include "FuzzCheck.h"

namespace {

// FNV-1a over eight bytes at a time, then the tail.
uint64_t mixed(uint64_t hash, const unsigned char* bytes, std::size_t count) {
  constexpr uint64_t kPrime = 0x100000001b3;
  std::size_t i = 0;
  // Twelve bytes take one step for the first eight and four single steps for the rest. The memcpy
  // avoids a misaligned read, since the bytes need not start on an 8-byte boundary.
  for (; i + 8 <= count; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, sizeof word);
    hash = (hash ^ word) * kPrime;
  }
  for (; i < count; ++i) hash = (hash ^ bytes[i]) * kPrime;
  return hash;
}

uint64_t fingerprintOf(const BitmapBuffer& image) {
  uint64_t hash = 0xcbf29ce484222325;
  // The height is widened first so that the product is not computed in 32 bits.
  hash = mixed(hash, image.pixels, std::size_t{image.height} * image.RowBytes());
  if (image.palette != nullptr)
    hash = mixed(hash, reinterpret_cast<const unsigned char*>(image.palette),
                 BitmapBuffer::kPaletteEntries * sizeof(BitmapColor));
  return hash;
}

}  // namespace

ImageFacts factsOf(const LBitmap& record) {
  const BitmapBuffer* image = record.bitmap;
  // Two released images therefore compare equal, while a released and a live one differ by their
  // pointer.
  if (image == nullptr) return ImageFacts{nullptr, 0, 0, 0, 0, 0, 0};
  return ImageFacts{image,      image->width,       image->height,        image->imageType,
                    image->aux, image->paletteSize, fingerprintOf(*image)};
}

bool sameFacts(const ImageFacts& a, const ImageFacts& b) {
  // The pointer counts too: a bitmap swapped for an identical copy is a difference.
  return a.bitmap == b.bitmap && a.width == b.width && a.height == b.height && a.type == b.type &&
         a.aux == b.aux && a.paletteSize == b.paletteSize && a.fingerprint == b.fingerprint;
}

bool isImageValue(lua_State* L, int index) {
  // lua_getmetatable pushes nothing when it returns 0, so this early return leaves the stack
  // balanced.
  if (lua_type(L, index) != LUA_TUSERDATA || lua_getmetatable(L, index) == 0) return false;
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  const bool image = lua_rawequal(L, -1, -2) != 0;
  lua_settop(L, -3);
  return image;
}

void checkWellFormed(const BitmapBuffer& image) {
  fuzz::check(image.width >= 1 && image.height >= 1, "an image of %u x %u pixels", image.width,
              image.height);
  fuzz::check(image.imageType >= kBitmapRGB && image.imageType <= kBitmapIndexed,
              "an image of the unknown type %d", image.imageType);
  fuzz::check(image.pixels != nullptr, "an image without pixels");
  // Compares two truth values, so both an indexed image without a palette and another type with
  // one fail.
  fuzz::check((image.palette != nullptr) == (image.imageType == kBitmapIndexed),
              "an image of type %d %s a palette", image.imageType,
              image.palette != nullptr ? "with" : "without");
  fuzz::check(image.paletteSize <= BitmapBuffer::kPaletteEntries,
              "an image with %u palette entries in use", image.paletteSize);
}
