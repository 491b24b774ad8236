#include <memory>

#include "BitmapLibrary.h"
#include "BlankImage.h"
#include "FilteredResampling.h"
#include "NearestResampling.h"
#include "PixelLayout.h"

namespace {

// The largest size of `source`'s proportions that fits width x height, each
// side rounded to the nearest pixel and at least 1.
void fitInside(const BitmapBuffer& source, uint32_t& width, uint32_t& height) {
  const uint64_t sourceWidth = source.width, sourceHeight = source.height;
  const auto rounded = [](uint64_t numerator, uint64_t denominator) {
    const uint64_t quotient = (2 * numerator + denominator) / (2 * denominator);
    return static_cast<uint32_t>(quotient > 0 ? quotient : 1);
  };
  if (sourceWidth * height <= sourceHeight * width)
    width = rounded(sourceWidth * height, sourceHeight);  // the height limits
  else
    height = rounded(sourceHeight * width, sourceWidth);  // the width limits
}

bool takesNearestPixel(const BitmapBuffer& source, const BitmapBuffer& result,
                       bbTransformations::resizeType type, bool antialias) {
  if (source.imageType == kBitmapBW || source.imageType == kBitmapIndexed) return true;
  if (type == bbTransformations::resizeNearest) return true;
  return !antialias && (result.width < source.width || result.height < source.height);
}

}  // namespace

namespace bbTransformations {

// The source scaled to width x height, of the source's type and palette, with
// the auxiliary word 0.
// - type: resizeNearest takes the pixel under each result pixel's centre;
//   resizeBilinear interpolates linearly; resizeHighQuality, and any other
//   value, uses the Catmull-Rom bicubic. 1-bit and indexed images always take
//   the nearest pixel, as blending would make values they cannot hold.
// - antialias: when the result is smaller, the filter of the two interpolating
//   modes is widened to cover each result pixel's whole source area. Without
//   it, an image made smaller in either direction takes the nearest pixel
//   (point sampling, no filtering); an enlargement is filtered either way.
// - keepAspectRatio: the result is the largest size of the source's
//   proportions that fits width x height, instead of exactly width x height.
// Null for a null source, one without pixels or of an unknown type, a side of
// 0, a result of more than kMaxResultPixels pixels (refused before any memory
// is taken), or when the result cannot be made. progress is not used.
BitmapBuffer* CreateResized(const BitmapBuffer* source, uint32_t width, uint32_t height,
                            resizeType type, bool antialias, progress_callback*,
                            bool keepAspectRatio) {
  if (source == nullptr || source->pixels == nullptr ||
      !bitmap_layout::isKnownType(source->imageType))
    return nullptr;
  if (source->width == 0 || source->height == 0 || width == 0 || height == 0) return nullptr;
  if (keepAspectRatio) fitInside(*source, width, height);
  if (!resultAreaAllowed(width, height)) return nullptr;
  std::unique_ptr<BitmapBuffer> result(blankImageLike(*source, width, height));
  if (result == nullptr) return nullptr;
  const bool made = takesNearestPixel(*source, *result, type, antialias)
                        ? resampleNearest(*source, *result)
                        : resampleFiltered(*source, *result,
                                           type == resizeBilinear ? ResamplingFilter::Triangle
                                                                  : ResamplingFilter::CatmullRom);
  return made ? result.release() : nullptr;
}

}  // namespace bbTransformations
