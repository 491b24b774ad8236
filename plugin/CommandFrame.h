#pragma once

// The frame that every command shares: take the image argument, have the bitmap
// library make a new image, hand it back to the script, and notify the outcome.
// A command reads its own further arguments first (they lie above the image),
// then:
//
//   const BitmapBuffer* source = nullptr;
//   if (!takeImage(L, name, source)) return 0;
//   return returnImage(L, name, <library call on source>);

#include "BitmapLibrary.h"

struct lua_State;

// Checks the image on top of the command's frame, pops it and sets `source` to
// its bitmap (possibly null; it is passed on unchanged). Returns false after
// sending "<name>:FAIL" when the check yields no record. A value that is not an
// image raises the Lua library's argument error; does not return then.
bool takeImage(lua_State* L, const char* name, const BitmapBuffer*& source);

// The progress record of one library call: the command's own state and name,
// 0, 0, 0, 100, true.
progress_callback progressOf(lua_State* L, const char* name);

// Ends the command with the library's result: a new image is wrapped, left on
// top of the stack and notified "<name>:OK" (1 result); null is notified
// "<name>:FALSE" (0 results). May raise a Lua memory error.
int returnImage(lua_State* L, const char* name, BitmapBuffer* made);
