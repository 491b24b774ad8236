#include "ResizeArguments.h"

#include <cmath>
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

int32_t clampedSize(lua_Number number, lua_Integer integer) {
  if (std::isnan(number) || number < INT32_MIN) return INT32_MIN;
  if (number > INT32_MAX) return INT32_MAX;
  // The host's conversion of a number within the range lies within it.
  return static_cast<int32_t>(integer);
}

const char* sizeRefusal(int32_t width, int32_t height) {
  if (wrappedArea(width, height) > kMaxResizeArea || width > kMaxResizeSide ||
      height > kMaxResizeSide) {
    return "##err_image_too_large##";
  }
  if (height < kMinResizeSide || width < kMinResizeSide) return "##err_image_too_small##";
  return nullptr;
}
