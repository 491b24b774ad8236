/*
 * Turns a picture by inverse mapping: it visits the canvas pixels and works out which source
 * position lies beneath each, so the result has no holes. rotateFreely gets the canvas size,
 * cosine and sine from rotatedCanvas, takes a blank canvas of the source's type, and picks a
 * sampler by image type. The samplers share paintCovered, which calls them back just for pixels
 * the picture covers; the rest keep their blank value.
 */
#include "FreeRotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "BlankImage.h"
#include "RotatedCanvas.h"

namespace {

// Where each canvas pixel samples the source: the canvas centre lies on the
// source centre, and the canvas is the source turned counter-clockwise as seen
// with row 0 at the top.
struct Turn {
  double cosine;
  double sine;
  double sourceCentreX;
  double sourceCentreY;
  double canvasCentreX;
  double canvasCentreY;
  double sourceWidth;
  double sourceHeight;

  // The source position, in pixel coordinates, under the centre of canvas
  // pixel (x, y); false when it lies outside the source picture.
  bool sample(uint32_t x, uint32_t y, double& sourceX, double& sourceY) const {
    // Adding 0.5 measures from the pixel's centre, and the 0.5 taken off below returns to
    // coordinates where a whole number n is the centre of source pixel n. With no turn and both
    // widths 4, x = 1 gives dx = -0.5 and sourceX = 2 - 0.5 - 0.5 = 1.
    const double dx = x + 0.5 - canvasCentreX;
    const double dy = y + 0.5 - canvasCentreY;
    sourceX = sourceCentreX + dx * cosine - dy * sine - 0.5;
    sourceY = sourceCentreY + dx * sine + dy * cosine - 0.5;
    // The half-pixel margin takes in the full area of the edge pixels. The upper bound is
    // exclusive so that nearest() stays at or below width - 1.
    return sourceX >= -0.5 && sourceX < sourceWidth - 0.5 && sourceY >= -0.5 &&
           sourceY < sourceHeight - 0.5;
  }
};

template <typename Paint>
void paintCovered(const Turn& turn, BitmapBuffer& canvas, Paint paint) {
  for (uint32_t y = 0; y < canvas.height; ++y) {
    for (uint32_t x = 0; x < canvas.width; ++x) {
      double sourceX = 0, sourceY = 0;
      if (turn.sample(x, y, sourceX, sourceY)) paint(x, y, sourceX, sourceY);
    }
  }
}

// Bilinear sampling of pixels of `Channels` channels of type `Channel`, the
// neighbours clamped to the picture's edge.
template <typename Channel, uint32_t Channels>
void rotateBilinear(const BitmapBuffer& source, const Turn& turn, BitmapBuffer& canvas) {
  const std::size_t sourceStride = source.RowBytes();
  const std::size_t canvasStride = canvas.RowBytes();
  const auto channelAt = [&](uint32_t x, uint32_t y, uint32_t channel) {
    // Copying through memcpy lets a 16-bit channel be read from a byte buffer without relying on
    // its alignment.
    Channel value;
    std::memcpy(
        &value,
        source.pixels + y * sourceStride + (std::size_t{x} * Channels + channel) * sizeof(Channel),
        sizeof(Channel));
    return static_cast<double>(value);
  };
  paintCovered(turn, canvas, [&](uint32_t x, uint32_t y, double sourceX, double sourceY) {
    // Covered positions can lie up to half a pixel beyond the outermost centres. Unclamped, -0.3
    // would truncate to column 0 with fx = -0.3, a negative weight.
    sourceX = std::clamp(sourceX, 0.0, source.width - 1.0);
    sourceY = std::clamp(sourceY, 0.0, source.height - 1.0);
    const auto left = static_cast<uint32_t>(sourceX);
    const auto top = static_cast<uint32_t>(sourceY);
    // In the last column right equals left, so the read stays inside the row; bottom does the same
    // for the last row.
    const uint32_t right = std::min(left + 1, source.width - 1);
    const uint32_t bottom = std::min(top + 1, source.height - 1);
    const double fx = sourceX - left;
    const double fy = sourceY - top;
    for (uint32_t channel = 0; channel < Channels; ++channel) {
      const double upper =
          channelAt(left, top, channel) * (1 - fx) + channelAt(right, top, channel) * fx;
      const double lower =
          channelAt(left, bottom, channel) * (1 - fx) + channelAt(right, bottom, channel) * fx;
      // The cast truncates, so 0.5 is added to round; the minimum then keeps a full 255 from going
      // on as 255.5. With upper 100, lower 200 and fy 0.25, the value is 125.5 and 125 is stored.
      const double value = std::min(upper * (1 - fy) + lower * fy + 0.5,
                                    static_cast<double>(std::numeric_limits<Channel>::max()));
      const auto result = static_cast<Channel>(value);
      std::memcpy(canvas.pixels + y * canvasStride +
                      (std::size_t{x} * Channels + channel) * sizeof(Channel),
                  &result, sizeof(Channel));
    }
  });
}

uint32_t nearest(double position) {
  return static_cast<uint32_t>(std::floor(position + 0.5));
}

// Palette indices are copied whole, because a blend of two indices would name an unrelated colour.
void rotateNearestIndex(const BitmapBuffer& source, const Turn& turn, BitmapBuffer& canvas) {
  const std::size_t sourceStride = source.RowBytes();
  const std::size_t canvasStride = canvas.RowBytes();
  paintCovered(turn, canvas, [&](uint32_t x, uint32_t y, double sourceX, double sourceY) {
    canvas.pixels[y * canvasStride + x] =
        source.pixels[nearest(sourceY) * sourceStride + nearest(sourceX)];
  });
}

void rotateNearestBit(const BitmapBuffer& source, const Turn& turn, BitmapBuffer& canvas) {
  const std::size_t sourceStride = source.RowBytes();
  const std::size_t canvasStride = canvas.RowBytes();
  paintCovered(turn, canvas, [&](uint32_t x, uint32_t y, double sourceX, double sourceY) {
    const uint32_t column = nearest(sourceX);
    // The leftmost pixel is the highest bit of its byte: column 10 is in byte 1 under mask 0x80 >>
    // 2 = 0x20.
    const unsigned byte = source.pixels[nearest(sourceY) * sourceStride + column / 8];
    // Just the set bits are written, so clear pixels depend on the canvas starting at 0.
    if ((byte & (0x80u >> (column % 8))) != 0)
      canvas.pixels[y * canvasStride + x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
  });
}

}  // namespace

BitmapBuffer* rotateFreely(const BitmapBuffer& source, double degrees) noexcept {
  RotatedCanvas size{};
  if (!rotatedCanvas(source.width, source.height, degrees, size)) return nullptr;
  BitmapBuffer* canvas = blankImageLike(source, size.width, size.height);
  if (canvas == nullptr) return nullptr;
  const double width = source.width;
  const double height = source.height;
  // The centres are halved as doubles, so a width of 5 gives 2.5, the middle of pixel 2.
  const Turn turn{size.cosine,      size.sine,         width / 2, height / 2,
                  size.width / 2.0, size.height / 2.0, width,     height};
  switch (source.imageType) {
    case kBitmapRGB: rotateBilinear<uint8_t, 3>(source, turn, *canvas); break;
    case kBitmapRGBA: rotateBilinear<uint8_t, 4>(source, turn, *canvas); break;
    case kBitmapGray: rotateBilinear<uint8_t, 1>(source, turn, *canvas); break;
    case kBitmapGray16: rotateBilinear<uint16_t, 1>(source, turn, *canvas); break;
    case kBitmapBW: rotateNearestBit(source, turn, *canvas); break;
    case kBitmapIndexed: rotateNearestIndex(source, turn, *canvas); break;
    default: break;
  }
  return canvas;
}
