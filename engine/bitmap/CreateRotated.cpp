/*
 * Sends whole multiples of 90 degrees to the orthogonal transform and other finite angles to
 * rotateFreely, which resamples.
 */
#include <cmath>

#include "BitmapLibrary.h"
#include "FreeRotation.h"
#include "OrthogonalTransform.h"

namespace {

// The quarter turn that a whole multiple of 90 degrees makes.
Orthogonal quarterTurn(double degrees) {
  // fmod keeps the sign, hence the negative cases: -450 leaves -90, which is -1 and the same turn
  // as 270.
  switch (static_cast<int>(std::fmod(degrees, 360.0) / 90.0)) {
    case 1:
    case -3: return Orthogonal::Rotate90;
    case 2:
    case -2: return Orthogonal::Rotate180;
    case 3:
    case -1: return Orthogonal::Rotate270;
    default: return Orthogonal::Identity;
  }
}

}  // namespace

namespace bbTransformations {

BitmapBuffer* CreateRotated(const BitmapBuffer* source, double angle, progress_callback*) {
  if (source == nullptr || !std::isfinite(angle)) return nullptr;
  if (std::fmod(angle, 90.0) == 0.0) return transformOrthogonally(*source, quarterTurn(angle));
  return rotateFreely(*source, angle);
}

}  // namespace bbTransformations
