/*
 * Both flips hand their work to transformOrthogonally, differing only in the direction requested;
 * a null source gives null and the progress callback is ignored.
 */
#include "BitmapLibrary.h"
#include "OrthogonalTransform.h"

namespace bbTransformations {

BitmapBuffer* CreateFlipV(const BitmapBuffer* source, progress_callback*) {
  return source != nullptr ? transformOrthogonally(*source, Orthogonal::VerticalFlip) : nullptr;
}

BitmapBuffer* CreateFlipH(const BitmapBuffer* source, progress_callback*) {
  return source != nullptr ? transformOrthogonally(*source, Orthogonal::HorizontalFlip) : nullptr;
}

}  // namespace bbTransformations
