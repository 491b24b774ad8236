/*
 * Allocates, copies and frees the pixel and palette blocks that a BitmapBuffer owns. Both
 * constructors size the pixels through pixelBytes, which rejects unknown types and oversized
 * images before anything is allocated. They hold new blocks in Block owners and hand them to the
 * raw members last, so a throw midway leaks nothing even though the destructor does not run.
 * Create turns those exceptions into null for callers that cannot catch them.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "BitmapLibrary.h"
#include "PixelLayout.h"

namespace {

constexpr uint32_t kPaletteEntries = BitmapBuffer::kPaletteEntries;

// Blocks come from calloc, so they must go back through free, not delete.
struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using Block = std::unique_ptr<T, FreeBlock>;

// A zero-filled block of `bytes` (at least one byte, so that even an empty
// image has pixels to point at); throws std::bad_alloc.
void* zeroedBlock(std::size_t bytes) {
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The pixel block's size; throws std::bad_alloc when a row does not fit the
// 32-bit row size or the whole does not fit the address space.
std::size_t pixelBytes(uint32_t width, uint32_t height, int32_t imageType) {
  if (!bitmap_layout::isKnownType(imageType)) throw std::invalid_argument("unknown image type");
  const uint64_t row = bitmap_layout::rowBytes(width, imageType);
  // With the row held to 32 bits, the product below cannot overflow 64 bits, whatever the height.
  if (row > UINT32_MAX) throw std::bad_alloc();
  const uint64_t total = row * height;
  if (total > SIZE_MAX) throw std::bad_alloc();
  return static_cast<std::size_t>(total);
}

Block<BitmapColor> greyRamp() {
  Block<BitmapColor> palette(
      static_cast<BitmapColor*>(zeroedBlock(kPaletteEntries * sizeof(BitmapColor))));
  // Entry i is the grey (i, i, i), so a new indexed image shows its indices as brightness.
  for (uint32_t i = 0; i < kPaletteEntries; ++i) {
    const auto level = static_cast<unsigned char>(i);
    palette.get()[i] = BitmapColor{level, level, level};
  }
  return palette;
}

}  // namespace

BitmapBuffer::BitmapBuffer(uint32_t width_, uint32_t height_, int32_t imageType_)
    : width(width_),
      height(height_),
      imageType(imageType_),
      aux(0),
      pixels(nullptr),
      palette(nullptr),
      paletteSize(0) {
  Block<unsigned char> newPixels(
      static_cast<unsigned char*>(zeroedBlock(pixelBytes(width, height, imageType))));
  Block<BitmapColor> newPalette;
  if (imageType == kBitmapIndexed) newPalette = greyRamp();
  // Nothing from here on can throw, so ownership can pass to the raw members.
  pixels = newPixels.release();
  palette = newPalette.release();
  paletteSize = palette != nullptr ? kPaletteEntries : 0;
}

// Deep copy: the new image shares no block with the source.
BitmapBuffer::BitmapBuffer(const BitmapBuffer* source)
    : width(0), height(0), imageType(0), aux(0), pixels(nullptr), palette(nullptr), paletteSize(0) {
  if (source == nullptr) throw std::invalid_argument("no image to copy");
  const std::size_t bytes = pixelBytes(source->width, source->height, source->imageType);
  Block<unsigned char> newPixels(static_cast<unsigned char*>(zeroedBlock(bytes)));
  std::memcpy(newPixels.get(), source->pixels, bytes);
  Block<BitmapColor> newPalette;
  if (source->palette != nullptr) {
    newPalette.reset(static_cast<BitmapColor*>(zeroedBlock(kPaletteEntries * sizeof(BitmapColor))));
    // The whole table is copied, whatever paletteSize says, because a pixel may index any entry.
    std::memcpy(newPalette.get(), source->palette, kPaletteEntries * sizeof(BitmapColor));
  }
  width = source->width;
  height = source->height;
  imageType = source->imageType;
  aux = source->aux;
  pixels = newPixels.release();
  palette = newPalette.release();
  paletteSize = source->paletteSize;
}

BitmapBuffer::~BitmapBuffer() {
  std::free(pixels);
  std::free(palette);
}

// The cast loses nothing, since construction refused rows beyond 32 bits.
uint32_t BitmapBuffer::RowBytes() const {
  return static_cast<uint32_t>(bitmap_layout::rowBytes(width, imageType));
}

BitmapBuffer* BitmapBuffer::Create(uint32_t width_, uint32_t height_, int32_t imageType_) noexcept {
  try {
    return new BitmapBuffer(width_, height_, imageType_);
  } catch (...) {
    return nullptr;
  }
}
