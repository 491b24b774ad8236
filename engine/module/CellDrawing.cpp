#include "CellDrawing.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

using Image = std::unique_ptr<BitmapBuffer>;

// 1-bit and indexed pixels cannot take the blends of filtering.
bool filterableType(int32_t imageType) {
  return imageType != kBitmapBW && imageType != kBitmapIndexed;
}

// The picture scaled by the bicubic to fit the cell, in its own type.
Image fitted(const BitmapBuffer& picture, const Cell& cell) {
  constexpr bool kFilterReductions = true, kKeepProportions = true;
  return Image(bbTransformations::CreateResized(&picture, cell.width, cell.height,
                                                bbTransformations::resizeHighQuality,
                                                kFilterReductions, nullptr, kKeepProportions));
}

// The picture as RGB, scaled to fit the cell; null when it cannot be made.
Image fittedRgb(const BitmapBuffer& picture, const Cell& cell) {
  if (filterableType(picture.imageType)) {
    Image scaled = fitted(picture, cell);
    if (scaled == nullptr || scaled->imageType == kBitmapRGB) return scaled;
    return Image(bbTransformations::CreateRGB(scaled.get(), nullptr));
  }
  const Image rgb(bbTransformations::CreateRGB(&picture, nullptr));
  return rgb == nullptr ? nullptr : fitted(*rgb, cell);
}

}  // namespace

bool drawInCell(BitmapBuffer& target, const BitmapBuffer& picture, const Cell& cell) noexcept {
  const Image scaled = fittedRgb(picture, cell);
  if (scaled == nullptr) return false;
  const std::size_t left = cell.x + (cell.width - scaled->width) / 2;
  const std::size_t top = cell.y + (cell.height - scaled->height) / 2;
  const std::size_t targetRowBytes = target.RowBytes(), rowBytes = scaled->RowBytes();
  for (uint32_t y = 0; y < scaled->height; ++y)
    std::memcpy(target.pixels + (top + y) * targetRowBytes + 3 * left,
                scaled->pixels + y * rowBytes, rowBytes);
  return true;
}
