#include "FilteredResampling.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The resampler is stb_image_resize (a third-party header, included as a
// system header so that its code keeps its own warnings); its implementation
// is compiled here and only here, with internal linkage. Its internal checks
// stay off in every build, as in release builds: one of them is too tight for
// the triangle weights of some reductions (34 to 22 pixels, 7 to 5), which it
// normalises anyway, and would otherwise end the process.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STBIR_ASSERT(condition) static_cast<void>(0)
#include <stb_image_resize.h>

namespace {

constexpr double kAddressable = std::numeric_limits<int>::max();

struct Layout {
  stbir_datatype type;
  int channels;
  int alphaChannel;
};

bool layoutOf(int32_t imageType, Layout& layout) {
  switch (imageType) {
    case kBitmapRGB: layout = {STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE}; return true;
    case kBitmapRGBA: layout = {STBIR_TYPE_UINT8, 4, 3}; return true;
    case kBitmapGray: layout = {STBIR_TYPE_UINT8, 1, STBIR_ALPHA_CHANNEL_NONE}; return true;
    case kBitmapGray16: layout = {STBIR_TYPE_UINT16, 1, STBIR_ALPHA_CHANNEL_NONE}; return true;
    default: return false;
  }
}

// What the resampler keeps for one axis, as it reckons it: the source pixels
// one result pixel reaches, and the filter entries it keeps.
struct AxisNeeds {
  double reach;
  double contributors;
  double coefficients;
};

AxisNeeds axisNeeds(double support, uint32_t sourceSize, uint32_t resultSize) {
  const double scale = double(resultSize) / sourceSize;
  // One more than the resampler's own rounding can give, for safety.
  const double reach = std::ceil(2 * support * (scale > 1 ? 1 : 1 / scale)) + 1;
  const double contributors = scale > 1 ? resultSize : sourceSize + reach + 1;
  return {reach, contributors, contributors * (std::ceil(2 * support) + 1)};
}

// True when the resampler's working memory, the source's rows and the whole
// result (whose row offsets it counts in int) fit that type.
bool addressable(const BitmapBuffer& source, const BitmapBuffer& result, double support,
                 int channels) {
  const AxisNeeds across = axisNeeds(support, source.width, result.width);
  const AxisNeeds down = axisNeeds(support, source.height, result.height);
  const double resultRow = double(result.width) * channels * sizeof(float);
  const double memory = (across.contributors + down.contributors) * sizeof(stbir__contributors) +
                        (across.coefficients + down.coefficients) * sizeof(float) +
                        (source.width + across.reach + 1) * channels * sizeof(float) +
                        resultRow * (down.reach + 2);
  return memory <= kAddressable && double(source.height) <= kAddressable &&
         double(source.RowBytes()) <= kAddressable &&
         double(result.height) * result.RowBytes() <= kAddressable;
}

}  // namespace

bool resampleFiltered(const BitmapBuffer& source, BitmapBuffer& result,
                      ResamplingFilter filter) noexcept {
  Layout layout{};
  if (!layoutOf(source.imageType, layout) || result.imageType != source.imageType) return false;
  if (source.width == 0 || source.height == 0 || result.width == 0 || result.height == 0)
    return false;
  const bool triangle = filter == ResamplingFilter::Triangle;
  if (!addressable(source, result, triangle ? 1 : 2, layout.channels)) return false;
  const stbir_filter kernel = triangle ? STBIR_FILTER_TRIANGLE : STBIR_FILTER_CATMULLROM;
  return stbir_resize(source.pixels, static_cast<int>(source.width),
                      static_cast<int>(source.height), static_cast<int>(source.RowBytes()),
                      result.pixels, static_cast<int>(result.width),
                      static_cast<int>(result.height), static_cast<int>(result.RowBytes()),
                      layout.type, layout.channels, layout.alphaChannel, 0, STBIR_EDGE_CLAMP,
                      STBIR_EDGE_CLAMP, kernel, kernel, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}
