#include "Arguments.h"
#include "ImageFileFormat.h"
#include "ImageValue.h"
#include "JpegWrite.h"
#include "ModuleFunctions.h"

// engine.load(path): the image in a PNG or JPEG file (told apart by the file's
// first bytes), or nil and a message naming the file and the fault.
int loadImage(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  LBitmap* record = newImageValue(L);
  FileFault fault;
  record->bitmap = readImageFile(path, fault);
  if (record->bitmap != nullptr) return 1;
  lua_pushnil(L);
  lua_pushfstring(L, "cannot load '%s': %s", path, fault.text);
  return 2;
}

// engine.save(image, path [, options]): true, or nil and a message naming the
// file and the fault. JPEG where the name ends in .jpg or .jpeg, PNG
// otherwise; options.quality is the JPEG quality. Raises on bad arguments.
int saveImage(lua_State* L) {
  const BitmapBuffer& image = *checkImage(L, 1)->bitmap;
  const char* path = luaL_checkstring(L, 2);
  int quality = kDefaultJpegQuality;
  if (!lua_isnoneornil(L, 3)) {
    luaL_checktype(L, 3, LUA_TTABLE);
    quality = static_cast<int>(
        checkWholeField(L, 3, "quality", kMinJpegQuality, kMaxJpegQuality, kDefaultJpegQuality));
  }
  FileFault fault;
  if (writeImageFile(image, path, quality, fault)) {
    lua_pushboolean(L, 1);
    return 1;
  }
  lua_pushnil(L);
  lua_pushfstring(L, "cannot save '%s': %s", path, fault.text);
  return 2;
}
