#include <cstring>
#include <memory>
#include <new>

#include "BitmapLibrary.h"
#include "ColorRows.h"
#include "ImageCopy.h"

namespace {

using bitmap_color::luma;

// A new image of `type` made row by row from the source's pixels read as
// colours: `convertRow(colors, row, width)` writes one row of the new image.
// A source of that type already is copied. Null for a null or unreadable
// source, or when the image cannot be made.
template <typename RowConversion>
BitmapBuffer* convertImage(const BitmapBuffer* source, int32_t type,
                           RowConversion convertRow) noexcept {
  if (source == nullptr || !bitmap_color::readableAsColors(*source)) return nullptr;
  if (source->imageType == type) return imageCopy(*source);
  std::unique_ptr<BitmapBuffer> image(BitmapBuffer::Create(source->width, source->height, type));
  std::unique_ptr<unsigned char[]> colors(
      new (std::nothrow) unsigned char[3 * std::size_t{source->width} + 1]);
  if (image == nullptr || colors == nullptr) return nullptr;
  const std::size_t rowBytes = image->RowBytes();
  for (uint32_t y = 0; y < source->height; ++y) {
    bitmap_color::readColorRow(*source, y, colors.get());
    convertRow(colors.get(), image->pixels + y * rowBytes, source->width);
  }
  return image.release();
}

}  // namespace

namespace bbTransformations {

// 24-bit colour from any type.
BitmapBuffer* CreateRGB(const BitmapBuffer* source, progress_callback*) {
  return convertImage(source, kBitmapRGB,
                      [](const unsigned char* colors, unsigned char* row, uint32_t width) {
                        std::memcpy(row, colors, 3 * std::size_t{width});
                      });
}

// 8-bit grey: each pixel's rounded luma.
BitmapBuffer* CreateGray(const BitmapBuffer* source, progress_callback*) {
  return convertImage(source, kBitmapGray,
                      [](const unsigned char* colors, unsigned char* row, uint32_t width) {
                        for (uint32_t x = 0; x < width; ++x, colors += 3)
                          row[x] = luma(colors[0], colors[1], colors[2]);
                      });
}

// 1 bit: white where the rounded luma is 128 or more, so that converting to
// grey first gives the same picture.
BitmapBuffer* CreateBW(const BitmapBuffer* source, progress_callback*) {
  return convertImage(source, kBitmapBW,
                      [](const unsigned char* colors, unsigned char* row, uint32_t width) {
                        for (uint32_t x = 0; x < width; ++x, colors += 3)
                          if (luma(colors[0], colors[1], colors[2]) >= 128)
                            row[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
                      });
}

}  // namespace bbTransformations
