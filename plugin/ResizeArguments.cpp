#include "ResizeArguments.h"

#include <algorithm>
#include <cstring>

namespace {

// The product wraps around in two's complement; multiplied as unsigned, since
// a signed overflow would be undefined.
int32_t wrappedArea(int32_t width, int32_t height) {
  return static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
}

}  // namespace

bbTransformations::resizeType resizeTypeOf(const char* quality) {
  if (std::strcmp(quality, "Bad") == 0) return bbTransformations::resizeNearest;
  if (std::strcmp(quality, "Good") == 0) return bbTransformations::resizeBilinear;
  return bbTransformations::resizeHighQuality;
}

int32_t clampedSize(lua_Integer size) {
  return static_cast<int32_t>(std::clamp<lua_Integer>(size, INT32_MIN, INT32_MAX));
}

const char* sizeRefusal(int32_t width, int32_t height) {
  if (wrappedArea(width, height) > kMaxResizeArea || width > kMaxResizeSide ||
      height > kMaxResizeSide) {
    return "##err_image_too_large##";
  }
  if (height < kMinResizeSide || width < kMinResizeSide) return "##err_image_too_small##";
  return nullptr;
}
