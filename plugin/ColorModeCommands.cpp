/*
 * Takes an image off the Lua stack, converts it and hands the result back with a notification.
 * Three commands differ only in the conversion they pass in.
 */
#include "ColorModeCommands.h"

#include "ColorConversions.h"
#include "CommandFrame.h"

namespace {

using Conversion = BitmapBuffer* (*)(const BitmapBuffer* source, lua_State* L);

int conversionCommand(lua_State* L, const char* name, Conversion conversion) {
  const BitmapBuffer* source = nullptr;
  if (!takeImage(L, name, source)) return 0;
  return returnImage(L, name, conversion(source, L));
}

}  // namespace

int ToRGB(lua_State* L) {
  return conversionCommand(L, "ToRGB", toRGB);
}

int ToIndexed(lua_State* L) {
  constexpr const char* name = "ToIndexed";
  const BitmapBuffer* source = nullptr;
  if (!takeImage(L, name, source)) return 0;
  // Unlike toRGB and toGray, nothing here tests the image type: the library gets every source, a
  // null one included.
  return returnImage(L, name, bbTransformations::CreatePalette(source, nullptr));
}

int ToGray(lua_State* L) {
  return conversionCommand(L, "ToGray", toGray);
}

int ToBW(lua_State* L) {
  return conversionCommand(L, "ToBW", ColorCorrection);
}
