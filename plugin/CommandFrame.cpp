/*
 * Moves images between the Lua stack and the bitmap library, and tells the script how each command
 * ended.
 */
#include "CommandFrame.h"

#include "CheckBitmap.h"
#include "CommandArguments.h"
#include "Notifications.h"

bool takeImage(lua_State* L, const char* name, const BitmapBuffer*& source) {
  const LBitmap* image = checkBitmap(L);
  if (image == nullptr) {
    notifyFail(name, L);
    return false;
  }
  source = image->bitmap;
  popArgument(L);
  return true;
}

progress_callback progressOf(lua_State* L, const char* name) {
  return progress_callback{L, name, 0, 0, 0, 100, true};
}

int returnImage(lua_State* L, const char* name, BitmapBuffer* made) {
  if (made == nullptr) {
    notifyFalse(name, L);
    return 0;
  }
  pushBitmap(L, made);
  // Notifying after the push is harmless: notifyScript restores the height it finds, so the image
  // stays on top.
  notifyOk(name, L);
  return 1;
}
