#pragma once

// The colour-mode conversions behind ToRGB, ToGray and ToBW. Each looks at the
// source's image type and copies the image when it is already in the target
// mode, has the bitmap library convert it from the other modes it knows, or
// makes no image:
//
//   type               toRGB       toGray      ColorCorrection
//   3  (RGB)           copy        CreateGray  CreateBW
//   5  (grey)          CreateRGB   copy        CreateBW
//   6  (1-bit)         CreateRGB   CreateGray  copy
//   8  (indexed)       CreateRGB   CreateGray  CreateBW
//   4, 7, any other    null        null        null
//
// The library gets no progress record. A null source makes no image. A copy is
// made in the class's own allocation: no block gives null; a copy that throws
// (any exception) has its block given back, is notified "<conversion>:FAIL -
// Memory full" in `L` and gives null. Exceptions from the library pass on.

struct lua_State;
class BitmapBuffer;

BitmapBuffer* toRGB(const BitmapBuffer* source, lua_State* L);
BitmapBuffer* toGray(const BitmapBuffer* source, lua_State* L);
BitmapBuffer* ColorCorrection(const BitmapBuffer* source, lua_State* L);
