#pragma once

// The functions of the engine module, as the module table lists them.

#include <lua.hpp>

// Plug-ins.
int loadPlugin(lua_State* L);
// Images.
int newImage(lua_State* L);
int imageInfo(lua_State* L);
int setAux(lua_State* L);
int equalImages(lua_State* L);
int drawImage(lua_State* L);
// Pixels and palette entries.
int getPixel(lua_State* L);
int setPixel(lua_State* L);
int getPaletteEntry(lua_State* L);
int setPaletteEntry(lua_State* L);
// Image files (PNG and JPEG).
int loadImage(lua_State* L);
int saveImage(lua_State* L);
