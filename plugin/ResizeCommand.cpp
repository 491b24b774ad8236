#include "ResizeCommand.h"

#include <lua.hpp>

#include "CommandArguments.h"
#include "CommandFrame.h"
#include "Notifications.h"
#include "OutputStuff"
#include "ResizeArguments.h"

namespace {

constexpr const char* kName = "Resize";
// The mode of the default quality, "Best".
constexpr bbTransformations::resizeType kDefaultType = bbTransformations::resizeHighQuality;

// Takes the optional quality on top of the frame and returns its resize mode.
// A number (or numeric string) is the height: nothing is taken. Another string
// is the quality, mapped before it is popped (a popped string may be
// collected). Nil stands for no quality and is popped. Any other value stays,
// for the height's read to refuse.
bbTransformations::resizeType takeQuality(lua_State* L) {
  const int quality = topArgument(L);
  if (lua_isnumber(L, quality)) return kDefaultType;
  if (lua_type(L, quality) == LUA_TSTRING) {
    const bbTransformations::resizeType type = resizeTypeOf(lua_tostring(L, quality));
    popArgument(L);
    return type;
  }
  if (lua_isnil(L, quality)) popArgument(L);
  return kDefaultType;
}

// Takes a width or height. A value that is neither a number nor a numeric
// string (or no value) raises the Lua argument error; does not return then.
int32_t takeSize(lua_State* L) {
  const int size = topArgument(L);
  const lua_Integer integer = luaL_checkinteger(L, size);
  const int32_t clamped = clampedSize(lua_tonumber(L, size), integer);
  popArgument(L);
  return clamped;
}

}  // namespace

int Resize(lua_State* L) {
  const bbTransformations::resizeType type = takeQuality(L);
  const int32_t height = takeSize(L);
  const int32_t width = takeSize(L);
  if (const char* refusal = sizeRefusal(width, height)) {
    reportError(refusal);
    notifyFail(kName, L);
    return 0;
  }
  const BitmapBuffer* source = nullptr;
  if (!takeImage(L, kName, source)) return 0;
  progress_callback progress = progressOf(L, kName);
  const uint32_t aux = source != nullptr ? source->aux : 0;
  BitmapBuffer* made =
      bbTransformations::CreateResized(source, static_cast<uint32_t>(width),
                                       static_cast<uint32_t>(height), type, true, &progress, false);
  if (made != nullptr) made->aux = aux;
  return returnImage(L, kName, made);
}
