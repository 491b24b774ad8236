#pragma once

// The script commands that change an image's colour mode. Each is a
// lua_CFunction: it returns 1 (the new image on top of the stack) or 0, and may
// raise the Lua library's argument error for an image argument that is not an
// image.

struct lua_State;

// ToRGB(image): 24-bit colour, through toRGB.
int ToRGB(lua_State* L);
// ToIndexed(image): the library's CreatePalette, whatever the image type.
int ToIndexed(lua_State* L);
// ToGray(image): 8-bit grey, through toGray.
int ToGray(lua_State* L);
// ToBW(image): 1-bit, through ColorCorrection.
int ToBW(lua_State* L);
