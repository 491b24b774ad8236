/*
 * Works out the canvas a turned picture needs by adding the projections of its width and height on
 * each axis. canvasSide rounds each sum to whole pixels, and the caller's canvas is written only
 * once every check has passed.
 */
#include "RotatedCanvas.h"

#include <cmath>
#include <limits>

#include "BlankImage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Rounding noise in the canvas extent must not add a row or column.
constexpr double kExtentTolerance = 1e-9;

bool canvasSide(double extent, uint32_t& side) {
  // For 100 x 50 at 90 degrees the computed cosine is about 6e-17, so the width comes out just
  // above 50; plain ceil would make it 51.
  const double rounded = std::ceil(extent - kExtentTolerance);
  if (!(rounded <= static_cast<double>(std::numeric_limits<uint32_t>::max()))) return false;
  side = rounded > 0 ? static_cast<uint32_t>(rounded) : 0;
  return true;
}

}  // namespace

bool rotatedCanvas(uint32_t width, uint32_t height, double degrees,
                   RotatedCanvas& canvas) noexcept {
  if (!std::isfinite(degrees)) return false;
  const double radians = std::fmod(degrees, 360.0) * kPi / 180.0;
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  uint32_t canvasWidth = 0, canvasHeight = 0;
  if (!canvasSide(width * std::fabs(cosine) + height * std::fabs(sine), canvasWidth) ||
      !canvasSide(width * std::fabs(sine) + height * std::fabs(cosine), canvasHeight) ||
      !resultAreaAllowed(canvasWidth, canvasHeight))
    return false;
  canvas = RotatedCanvas{cosine, sine, canvasWidth, canvasHeight};
  return true;
}
