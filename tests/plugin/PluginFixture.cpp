#include "PluginFixture.h"

#include "OutputCapture.h"
#include "RegisterInEngine.h"

namespace {

// __gc of the host's image type.
int releaseImage(lua_State* L) {
  auto* record = static_cast<LBitmap*>(lua_touserdata(L, 1));
  // Deleting null does nothing, so records without a bitmap can be collected too; clearing the
  // pointer keeps a second call from freeing the bitmap again.
  delete record->bitmap;
  record->bitmap = nullptr;
  return 0;
}

constexpr char kRecordingCallBack[] =
    "notes = {} function CallBack(text) notes[#notes + 1] = text end";

}  // namespace

lua_State* newHostState(bool withImageType, bool withCallBack) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (withImageType) {
    lua_newtable(L);
    lua_pushcfunction(L, releaseImage);
    lua_setfield(L, -2, "__gc");
    // luaL_checkudata looks a type up in the registry by name, so the table has to be stored under
    // this key.
    lua_setfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  }
  if (withCallBack) luaL_dostring(L, kRecordingCallBack);
  return L;
}

// Members are built before this body runs, so the log is already captured when the commands are
// registered. The line printed by the registration goes into a capture that is dropped.
PluginTest::PluginTest() : L(newHostState(true, true)) {
  fake_bitmap::reset();
  OutputCapture registrationLine(1);
  register_in_engine(L);
}

PluginTest::~PluginTest() {
  // Closing the state runs __gc for the images left in it, so bitmap pointers returned by the
  // helpers end here.
  lua_close(L);
}

BitmapBuffer* PluginTest::pushImage(uint32_t width, uint32_t height, int32_t type) {
  auto* bitmap = new BitmapBuffer(width, height, type);
  auto* record = static_cast<LBitmap*>(lua_newuserdata(L, sizeof(LBitmap)));
  // lua_newuserdata does not clear its memory, so the fields are filled before the metatable lets
  // __gc reach the record.
  record->bitmap = bitmap;
  record->id = 0;
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  lua_setmetatable(L, -2);
  return bitmap;
}

BitmapBuffer* PluginTest::globalImage(const char* name, uint32_t width, uint32_t height,
                                      int32_t type) {
  BitmapBuffer* bitmap = pushImage(width, height, type);
  lua_setfield(L, LUA_GLOBALSINDEX, name);
  return bitmap;
}

void PluginTest::globalRecordWithoutBitmap(const char* name) {
  auto* record = static_cast<LBitmap*>(lua_newuserdata(L, sizeof(LBitmap)));
  record->bitmap = nullptr;
  record->id = 0;
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_GLOBALSINDEX, name);
}

std::string PluginTest::run(const std::string& script) {
  if (luaL_loadstring(L, script.c_str()) == 0 && lua_pcall(L, 0, LUA_MULTRET, 0) == 0) return "";
  std::string message = lua_tostring(L, -1);
  // Pops just the message; values that were on the stack before the script stay.
  lua_settop(L, -2);
  return message;
}

std::string PluginTest::runCall(const std::string& call) {
  return run("local function pass(...) return ... end return pass(" + call + ")");
}

::testing::AssertionResult isArgumentError(const std::string& error, const char* part) {
  const bool expected = *part == '\0' ? error.empty()
                                      : error.find("bad argument #") != std::string::npos &&
                                            error.find(part) != std::string::npos;
  if (expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error \"" << error << "\", expected \"" << part << "\"";
}

std::vector<std::string> PluginTest::notes() {
  std::vector<std::string> texts;
  lua_getfield(L, LUA_GLOBALSINDEX, "notes");
  for (int i = 1;; ++i) {
    lua_rawgeti(L, -1, i);
    if (lua_isnil(L, -1)) break;
    texts.emplace_back(lua_tostring(L, -1));
    lua_settop(L, -2);
  }
  // The loop ends with the nil still on the stack, so two values are popped, the nil and the
  // table.
  lua_settop(L, -3);
  return texts;
}

const LBitmap* PluginTest::imageAt(int index) {
  return static_cast<const LBitmap*>(lua_touserdata(L, index));
}
