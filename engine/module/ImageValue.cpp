#include "ImageValue.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

// Releases the image once; a script may call it by hand, so the argument is
// checked. Raises the argument error for anything but an image value.
int collectImage(lua_State* L) {
  auto* record = static_cast<LBitmap*>(luaL_checkudata(L, 1, LBITMAP_METATABLE));
  delete record->bitmap;
  record->bitmap = nullptr;
  return 0;
}

// Raises a Lua memory error; does not return then.
int describeImage(lua_State* L) {
  const LBitmap* record = checkImage(L, 1);
  const BitmapBuffer& image = *record->bitmap;
  // The address as 0x and hex digits on every system (%p's form varies).
  char address[2 + 2 * sizeof(void*) + 1];
  std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(record));
  lua_pushfstring(L, "LBitmap %fx%f type %d (%s)", static_cast<lua_Number>(image.width),
                  static_cast<lua_Number>(image.height), static_cast<int>(image.imageType),
                  address);
  return 1;
}

}  // namespace

void registerImageMetatable(lua_State* L) {
  luaL_newmetatable(L, LBITMAP_METATABLE);
  lua_pushcfunction(L, collectImage);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, describeImage);
  lua_setfield(L, -2, "__tostring");
  lua_settop(L, -2);
}

LBitmap* newImageValue(lua_State* L) {
  auto* record = static_cast<LBitmap*>(lua_newuserdata(L, sizeof(LBitmap)));
  record->bitmap = nullptr;
  record->id = lbitmap_detail::identityOf(record);
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  lua_setmetatable(L, -2);
  return record;
}

LBitmap* checkImage(lua_State* L, int arg) {
  auto* record = static_cast<LBitmap*>(luaL_checkudata(L, arg, LBITMAP_METATABLE));
  if (record->bitmap == nullptr) luaL_argerror(L, arg, "image without pixels");
  return record;
}
