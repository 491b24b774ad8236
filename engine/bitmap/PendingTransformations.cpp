#include "BitmapLibrary.h"

// The colour-mode conversions and resizing are not part of the stand-in yet:
// each makes no image, which the commands report as their :FALSE outcome.
namespace bbTransformations {

BitmapBuffer* CreateRGB(const BitmapBuffer*, progress_callback*) {
  return nullptr;  // conversion to 24-bit colour comes with the colour-mode commands
}

BitmapBuffer* CreateGray(const BitmapBuffer*, progress_callback*) {
  return nullptr;  // conversion to 8-bit grey comes with the colour-mode commands
}

BitmapBuffer* CreateBW(const BitmapBuffer*, progress_callback*) {
  return nullptr;  // conversion to 1-bit comes with the colour-mode commands
}

BitmapBuffer* CreatePalette(const BitmapBuffer*, progress_callback*) {
  return nullptr;  // conversion to an indexed image comes with the colour-mode commands
}

BitmapBuffer* CreateResized(const BitmapBuffer*, uint32_t, uint32_t, resizeType, bool,
                            progress_callback*, bool) {
  return nullptr;  // resizing comes with the Resize command
}

}  // namespace bbTransformations
