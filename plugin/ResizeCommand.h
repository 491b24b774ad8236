#pragma once

// The script command that scales an image. A lua_CFunction: it returns 1 (the
// new image on top of the stack) or 0, and may raise the Lua library's argument
// error for a size that is not a number or an image argument that is not an
// image.

struct lua_State;

// Resize(image, width, height [, quality]): quality "Bad" (nearest neighbour),
// "Good" (bilinear) or anything else (the high-quality filter, the default).
// The size is checked before the image; a refused size is reported and
// notified "Resize:FAIL". The new image keeps the source's auxiliary word.
int Resize(lua_State* L);
