/*
 * Rotates and mirrors the script's image through the bitmap library, with a progress record that
 * lives on the C++ stack for the length of the call. Both flips share one sequence, while Rotate
 * first takes its angle.
 */
#include "GeometricCommands.h"

#include <lua.hpp>

#include "CommandArguments.h"
#include "CommandFrame.h"
#include "Notifications.h"

namespace {

using Mirror = BitmapBuffer* (*)(const BitmapBuffer* source, progress_callback* progress);

int mirrorCommand(lua_State* L, const char* name, Mirror mirror) {
  const BitmapBuffer* source = nullptr;
  if (!takeImage(L, name, source)) return 0;
  progress_callback progress = progressOf(L, name);
  return returnImage(L, name, mirror(source, &progress));
}

}  // namespace

int Rotate(lua_State* L) {
  constexpr const char* name = "Rotate";
  const int angleArgument = topArgument(L);
  // On an empty frame index 1 holds no value, so this test fails and no argument error is raised.
  if (!lua_isnumber(L, angleArgument)) {
    notifyFalse(name, L);
    return 0;
  }
  const double angle = lua_tonumber(L, angleArgument);
  // The angle lies above the image and must go first, since takeImage checks whatever is on top.
  popArgument(L);
  const BitmapBuffer* source = nullptr;
  if (!takeImage(L, name, source)) return 0;
  progress_callback progress = progressOf(L, name);
  return returnImage(L, name, bbTransformations::CreateRotated(source, angle, &progress));
}

int VerticalFlip(lua_State* L) {
  return mirrorCommand(L, "VerticalFlip", bbTransformations::CreateFlipV);
}

int HorizontalFlip(lua_State* L) {
  return mirrorCommand(L, "HorizontalFlip", bbTransformations::CreateFlipH);
}
