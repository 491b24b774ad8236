/*
 * Makes images through the engine module, keeps them in the script's table and disturbs them
 * between command calls. The session's counters say which slots are filled and which one is
 * replaced next, so they must change together with the table. Releasing an image leaves its
 * userdata in the slot, so later steps can meet a null bitmap and have to allow for it. Engine
 * calls go through callProtected, which turns a refusal into a return value.
 */
#include "PoolImages.h"

#include "FuzzCheck.h"
#include "FuzzSession.h"
#include "ImageFacts.h"
#include "LuaCalls.h"
#include "PixelFill.h"

namespace {

// Pushes the image in a slot of the pool, which must not be empty.
void pushPoolSlot(lua_State* L, FuzzSession& session) {
  lua_getglobal(L, "images");
  // With no images the choice would be a remainder by zero, hence the callers' checks; the 1 is
  // added because slots count from 1.
  lua_rawgeti(L, -1, 1 + static_cast<int>(session.input.below(session.images)));
  lua_remove(L, -2);
}

const BitmapBuffer* bitmapOf(lua_State* L, int index) {
  return static_cast<const LBitmap*>(lua_touserdata(L, index))->bitmap;
}

// A value for engine.set: mostly a byte, sometimes one out of some range.
void pushPixelValue(lua_State* L, FuzzInput& input) {
  static constexpr double kEdges[] = {-1, 0.5, 255, 256, 65535, 65536};
  switch (input.below(8)) {
    case 0: lua_pushnumber(L, input.pick(kEdges)); break;
    case 1: lua_pushnumber(L, input.below(65536)); break;
    default: lua_pushnumber(L, input.byte()); break;
  }
}

// A place from one before the first to one past the last.
lua_Number placeBelow(FuzzInput& input, uint32_t size) {
  // Size 10 gives -1 to 10, and size 0, used for a released image, gives -1 or 0.
  return static_cast<lua_Number>(input.below(size + 2)) - 1;
}

}  // namespace

void pushNewImage(lua_State* L, FuzzSession& session, uint32_t maxSide) {
  static constexpr int32_t kTypes[] = {kBitmapRGB, kBitmapRGBA,   kBitmapGray,
                                       kBitmapBW,  kBitmapGray16, kBitmapIndexed};
  const int32_t type = session.input.pick(kTypes);
  uint32_t width = session.input.mostlySmall(1, maxSide);
  uint32_t height = session.input.mostlySmall(1, maxSide);
  // Once the budget is short, images shrink to a single pixel instead of stopping, so pixelsLeft
  // may fall below zero.
  if (int64_t{width} * height > session.pixelsLeft) width = height = 1;
  session.pixelsLeft -= int64_t{width} * height;
  pushEngineFunction(L, "new");
  lua_pushnumber(L, width);
  lua_pushnumber(L, height);
  lua_pushnumber(L, type);
  if (!callProtected(L, 3, 1)) {
    // callProtected has popped the message, so the nil keeps the promise of exactly one pushed
    // value.
    lua_pushnil(L);
    return;
  }
  fuzz::check(isImageValue(L, lua_gettop(L)) && bitmapOf(L, -1) != nullptr,
              "engine.new(%u, %u, %d) made no image", width, height, type);
  fillPixels(*static_cast<LBitmap*>(lua_touserdata(L, -1))->bitmap, session.input);
}

bool pushPoolImage(lua_State* L, FuzzSession& session, bool smallOnly) {
  if (session.images > 0) {
    pushPoolSlot(L, session);
    const BitmapBuffer* image = bitmapOf(L, -1);
    // A released image has no sides to be too large, so it passes even with smallOnly.
    if (!smallOnly || image == nullptr ||
        (image->width <= kMaxReentrySide && image->height <= kMaxReentrySide))
      return true;
    lua_settop(L, -2);
  }
  // May push nil, so a caller that gets false cannot take the value for an image.
  pushNewImage(L, session, kMaxReentrySide);
  return false;
}

void storeInPool(lua_State* L, FuzzSession& session, int index) {
  // Both counters rise together until the pool is full; then stored is 24, 24 % 24 = 0 picks slot
  // 1, the next store slot 2, and so on, replacing the oldest first.
  const int slot =
      session.images < kPoolCapacity ? ++session.images : 1 + session.stored % kPoolCapacity;
  ++session.stored;
  lua_getglobal(L, "images");
  lua_pushvalue(L, index);
  lua_rawseti(L, -2, slot);
  lua_settop(L, -2);
}

void addPoolImage(lua_State* L, FuzzSession& session) {
  pushNewImage(L, session, kMaxSide);
  if (!lua_isnil(L, -1)) storeInPool(L, session, lua_gettop(L));
  // Pops the image, or the nil that was not stored.
  lua_settop(L, -2);
}

void releasePoolImage(lua_State* L, FuzzSession& session) {
  if (session.images == 0) return;
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  lua_getfield(L, -1, "__gc");
  lua_remove(L, -2);
  pushPoolSlot(L, session);
  // The slot may hold an image released earlier, so __gc has to accept a second call on it.
  fuzz::check(callProtected(L, 1, 0), "the image metatable's __gc refused an image");
}

void setPoolPixel(lua_State* L, FuzzSession& session) {
  if (session.images == 0) return;
  pushEngineFunction(L, "set");
  pushPoolSlot(L, session);
  const BitmapBuffer* image = bitmapOf(L, -1);
  lua_pushnumber(L, placeBelow(session.input, image != nullptr ? image->width : 0));
  lua_pushnumber(L, placeBelow(session.input, image != nullptr ? image->height : 0));
  const int values = 1 + static_cast<int>(session.input.below(4));
  for (int i = 0; i < values; ++i) pushPixelValue(L, session.input);
  // The result is ignored because places and values out of range may rightly be refused. The 3 are
  // the image and its two coordinates.
  callProtected(L, 3 + values, 0);
}

void setPoolPaletteEntry(lua_State* L, FuzzSession& session) {
  if (session.images == 0) return;
  pushEngineFunction(L, "set_palette");
  pushPoolSlot(L, session);
  lua_pushnumber(L, placeBelow(session.input, BitmapBuffer::kPaletteEntries));
  for (int channel = 0; channel < 3; ++channel) lua_pushnumber(L, session.input.byte());
  callProtected(L, 5, 0);
}

void setPoolAux(lua_State* L, FuzzSession& session) {
  if (session.images == 0) return;
  pushEngineFunction(L, "set_aux");
  pushPoolSlot(L, session);
  // Read before the call, which pops the image; only a released one excuses a refusal.
  const bool released = bitmapOf(L, -1) == nullptr;
  lua_pushnumber(L, session.input.word());
  fuzz::check(callProtected(L, 2, 0) || released,
              "engine.set_aux refused a whole number on an image");
}
