#include "CheckBitmap.h"

#include "CommandArguments.h"
#include "OutputStuff"

LBitmap* checkBitmap(lua_State* L) {
  const int image = topArgument(L);
  luaL_checktype(L, image, LUA_TUSERDATA);
  auto* record = static_cast<LBitmap*>(luaL_checkudata(L, image, LBITMAP_METATABLE));
  // luaL_checkudata raises rather than return null; the report stays for a Lua
  // library that would answer null.
  if (record == nullptr) reportError("##err_argumrnt_not_LBitmap##");
  return record;
}
