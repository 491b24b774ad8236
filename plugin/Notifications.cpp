/*
 * Tells the script how a command ended by building a small Lua chunk and running it in the same
 * state. Name and outcome are joined first, then wrapped into a call such as
 * CallBack('Rotate:OK'), both in fixed buffers filled piece by piece.
 */
#include "Notifications.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <lua.hpp>

#include "OutputStuff"

namespace {

constexpr char kTooLong[] = "String too long";

// Without a NUL the result is kTextBufferSize, a length no terminated string can have, and
// appendBounded takes it as the sign to write nothing.
std::size_t heldLength(const TextBuffer& buffer) {
  const void* end = std::memchr(buffer, '\0', kTextBufferSize);
  return end == nullptr ? kTextBufferSize : static_cast<const char*>(end) - buffer;
}

// Sends `name` followed by `pieces`.
void notifyWith(const char* name, lua_State* L, std::initializer_list<const char*> pieces) {
  TextBuffer text = "";
  appendBounded(text, name);
  for (const char* piece : pieces) appendBounded(text, piece);
  notifyScript(L, text);
}

}  // namespace

std::size_t appendBounded(TextBuffer& buffer, const char* text) {
  const std::size_t held = heldLength(buffer);
  const std::size_t length = std::strlen(text);
  if (held == kTextBufferSize) return held + length;
  // One byte stays free for the NUL: with 1990 bytes held, at most 9 more are copied, and a
  // 20-byte text then returns 2010, which tells the caller of the cut.
  const std::size_t copied = std::min(length, kTextBufferSize - 1 - held);
  std::memcpy(buffer + held, text, copied);
  buffer[held + copied] = '\0';
  return held + length;
}

void notifyScript(lua_State* L, const char* text) {
  const int height = lua_gettop(L);
  TextBuffer script = "CallBack('";
  if (appendBounded(script, text) >= kTextBufferSize) reportError(kTooLong);
  if (appendBounded(script, "')") >= kTextBufferSize) reportError(kTooLong);
  // A cut text lacks its closing "')" and does not compile, so it never runs.
  // Both calls are protected: a failure leaves only its message, removed below.
  if (luaL_loadstring(L, script) == 0) lua_pcall(L, 0, LUA_MULTRET, 0);
  lua_settop(L, height);
}

void notifyOk(const char* name, lua_State* L) {
  notifyWith(name, L, {":OK"});
}

void notifyFail(const char* name, lua_State* L) {
  notifyWith(name, L, {":FAIL"});
}

void notifyFalse(const char* name, lua_State* L) {
  notifyWith(name, L, {":FALSE"});
}

void notifyOutOfMemory(const char* name, lua_State* L) {
  notifyWith(name, L, {":FAIL", " - ", "Memory full"});
}
