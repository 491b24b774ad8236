#include "ImageValue.h"
#include "ModuleFunctions.h"
#include "PngRead.h"
#include "PngWrite.h"

// engine.load(path): the image in a PNG file, or nil and a message naming the
// file and the fault.
int loadImage(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  LBitmap* record = newImageValue(L);
  FileFault fault;
  record->bitmap = readPng(path, fault);
  if (record->bitmap != nullptr) return 1;
  lua_pushnil(L);
  lua_pushfstring(L, "cannot load '%s': %s", path, fault.text);
  return 2;
}

// engine.save(image, path): true, or nil and a message naming the file and the
// fault.
int saveImage(lua_State* L) {
  const BitmapBuffer& image = *checkImage(L, 1)->bitmap;
  const char* path = luaL_checkstring(L, 2);
  FileFault fault;
  if (writePng(image, path, fault)) {
    lua_pushboolean(L, 1);
    return 1;
  }
  lua_pushnil(L);
  lua_pushfstring(L, "cannot save '%s': %s", path, fault.text);
  return 2;
}
