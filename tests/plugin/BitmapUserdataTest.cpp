#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "CheckBitmap.h"
#include "MemoryAtAddress.h"
#include "OutputCapture.h"
#include "PluginFixture.h"

namespace {

// Calls checkBitmap on its arguments and returns the record as a light
// userdata, above the arguments, which it leaves in place.
int checkTop(lua_State* L) {
  LBitmap* record = checkBitmap(L);
  lua_pushinteger(L, lua_gettop(L));
  lua_pushlightuserdata(L, record);
  return 2;
}

class CheckBitmap : public PluginTest {
 protected:
  // Calls checkTop on the value that `setup` returns.
  std::string check(const std::string& setup) {
    lua_pushcfunction(L, checkTop);
    lua_setfield(L, LUA_GLOBALSINDEX, "checkTop");
    return run("return checkTop(" + setup + ")");
  }
};

TEST_F(CheckBitmap, RefusesEveryOtherValueWithTheLuaArgumentError) {
  struct Case {
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"42", "userdata expected, got number"},
      {"'text'", "userdata expected, got string"},
      {"nil", "userdata expected, got nil"},
      {"{}", "userdata expected, got table"},
      {"true", "userdata expected, got boolean"},
      {"print", "userdata expected, got function"},
      {"coroutine.create(function() end)", "userdata expected, got thread"},
      {"", "userdata expected, got no value"},
      {"io.stdout", "LBitmap expected"},              // another metatable
      {"newproxy(false)", "LBitmap expected"},        // no metatable
      {"image, 5", "userdata expected, got number"},  // the top value counts
  };
  globalImage("image");
  OutputCapture err(2);
  for (const Case& c : cases) {
    const std::string message = check(c.value);
    EXPECT_NE(message.find("bad argument #"), std::string::npos) << c.value << ": " << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.value << ": " << message;
  }
  EXPECT_EQ(err.text(), "");
  EXPECT_TRUE(notes().empty());
  EXPECT_TRUE(log.records().empty());
}

TEST_F(CheckBitmap, ReturnsTheRecordAndLeavesTheValue) {
  globalImage("image");
  globalImage("other");
  ASSERT_EQ(check("other, image"), "");
  ASSERT_EQ(lua_gettop(L), 2);
  EXPECT_EQ(lua_tointeger(L, 1), 2);  // both arguments still in the frame
  lua_getfield(L, LUA_GLOBALSINDEX, "image");
  EXPECT_EQ(lua_touserdata(L, 2), lua_touserdata(L, 3));
}

TEST_F(PluginTest, PushBitmapWithNullPushesAndLogsNothing) {
  lua_pushinteger(L, 1);
  EXPECT_EQ(pushBitmap(L, nullptr), nullptr);
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_TRUE(log.records().empty());
}

TEST_F(PluginTest, PushBitmapWrapsTheBitmapInAnImageOfTheHostsType) {
  auto* bitmap = new BitmapBuffer(640, 480, kBitmapRGB);
  lua_pushinteger(L, 1);

  LBitmap* record = pushBitmap(L, bitmap);

  ASSERT_EQ(lua_gettop(L), 2);
  ASSERT_EQ(lua_type(L, -1), LUA_TUSERDATA);
  EXPECT_EQ(lua_touserdata(L, -1), record);
  EXPECT_EQ(lua_objlen(L, -1), sizeof(LBitmap));
  EXPECT_EQ(record->bitmap, bitmap);
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
  EXPECT_EQ(record->id, static_cast<int32_t>(address));
  ASSERT_TRUE(lua_getmetatable(L, -1));
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_settop(L, 2);
  // Handed back, the value passes the check.
  lua_pushcfunction(L, checkTop);
  lua_pushvalue(L, 2);
  ASSERT_EQ(lua_pcall(L, 1, 2, 0), 0);
  EXPECT_EQ(lua_touserdata(L, -1), record);
}

TEST_F(PluginTest, PushBitmapLogsThreeDebugRecordsWhenEnabled) {
  auto* bitmap = new BitmapBuffer(640, 480, kBitmapGray);
  const LBitmap* record = pushBitmap(L, bitmap);
  std::ostringstream pointer;
  pointer << static_cast<const void*>(bitmap);

  ASSERT_EQ(log.records().size(), 3u);
  const std::string texts[] = {"pushBitmap : " + std::to_string(record->id),
                               "pushBitmap image : " + pointer.str(),
                               "pushBitmap image w,h: 640 480"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(log.records()[i].level, 10000);
    EXPECT_EQ(log.records()[i].message, texts[i]);
    EXPECT_EQ(log.records()[i].file, "ImageEngine/Include/LBitmap");
    EXPECT_EQ(log.records()[i].line, 416 + i);
  }

  log.setLevel(log4cplus::INFO_LOG_LEVEL);
  pushBitmap(L, new BitmapBuffer(1, 1, kBitmapGray));
  EXPECT_EQ(log.records().size(), 3u);
  EXPECT_EQ(lua_gettop(L), 2);
}

TEST(LBitmapIdentity, IsTheLowWordOfTheAddressSigned) {
  const auto* high = reinterpret_cast<const LBitmap*>(uintptr_t{0x80000010u});
  EXPECT_EQ(lbitmap_detail::identityOf(high), INT32_MIN + 0x10);
  const auto* low = reinterpret_cast<const LBitmap*>(uintptr_t{0x7FFFFFF0u});
  EXPECT_EQ(lbitmap_detail::identityOf(low), 0x7FFFFFF0);
}

// A pointer and a 32-bit word: 8 bytes on 32-bit hosts, 16 on 64-bit ones.
TEST(LBitmapRecord, IsThePointerThenTheIdentityWord) {
  EXPECT_EQ(offsetof(LBitmap, bitmap), 0u);
  EXPECT_EQ(offsetof(LBitmap, id), sizeof(void*));
  EXPECT_EQ(sizeof(LBitmap), sizeof(void*) == 4 ? 8u : 16u);
}

TEST(PushBitmap, WithoutTheRegistryEntryTheImageHasNoMetatable) {
  fake_bitmap::reset();
  LogCapture log(log4cplus::ALL_LOG_LEVEL);
  lua_State* L = newHostState(false, true);
  auto* bitmap = new BitmapBuffer(4, 4, kBitmapRGB);
  pushBitmap(L, bitmap);
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_FALSE(lua_getmetatable(L, 1));
  // Handed back to a check, it is refused.
  lua_pushcfunction(L, checkTop);
  lua_insert(L, 1);
  EXPECT_NE(lua_pcall(L, 1, 0, 0), 0);
  lua_close(L);
  delete bitmap;
}

// A Lua allocator that hands out blocks from one arena, mapped where the low 32
// bits of its addresses are at or above 2^31 (on 32-bit hosts, the upper half
// of the address space, where small allocations seldom land). Nothing is freed
// before the arena goes.
class HighArena {
 public:
  static constexpr std::size_t kBytes = std::size_t{64} << 20;
  HighArena() {
    const uintptr_t hint =
        sizeof(void*) == 4 ? uintptr_t{0x90000000u} : static_cast<uintptr_t>(0x6000A0000000ull);
    base_ = static_cast<unsigned char*>(mapMemoryAt(hint, kBytes));
  }
  ~HighArena() {
    if (base_ != nullptr) unmapMemory(base_, kBytes);
  }
  // Whether every block lies at a low word of 2^31 or more.
  bool high() const {
    return base_ != nullptr && (reinterpret_cast<uintptr_t>(base_) & 0xFFFFFFFFu) >= 0x80000000u &&
           (reinterpret_cast<uintptr_t>(base_ + kBytes) & 0xFFFFFFFFu) >= 0x80000000u;
  }
  static void* allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    auto& arena = *static_cast<HighArena*>(self);
    if (newSize == 0) return nullptr;
    const std::size_t size = (newSize + 15) / 16 * 16;
    if (arena.used_ + size > kBytes) return nullptr;
    void* made = arena.base_ + arena.used_;
    arena.used_ += size;
    if (block != nullptr) std::memcpy(made, block, oldSize < newSize ? oldSize : newSize);
    return made;
  }

 private:
  unsigned char* base_ = nullptr;
  std::size_t used_ = 0;
};

// The identity is the record's address as a signed word: negative from 2^31 up.
TEST(PushBitmap, ARecordAtOrAbove2To31HasANegativeIdentity) {
  HighArena arena;
  if (!arena.high()) GTEST_SKIP() << "no arena could be mapped at a high address";
  lua_State* L = lua_newstate(HighArena::allocate, &arena);
  if (L == nullptr) GTEST_SKIP() << "this Lua takes no allocator of its own";
  LogCapture log(log4cplus::ALL_LOG_LEVEL);
  auto* bitmap = new BitmapBuffer(2, 2, kBitmapGray);
  const LBitmap* record = pushBitmap(L, bitmap);
  EXPECT_LT(record->id, 0);
  EXPECT_EQ(static_cast<uint32_t>(record->id),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)));
  ASSERT_EQ(log.records().size(), 3u);
  EXPECT_EQ(log.records()[0].message, "pushBitmap : " + std::to_string(record->id));
  EXPECT_EQ(log.records()[0].message.rfind("pushBitmap : -", 0), 0u);
  lua_close(L);
  delete bitmap;
}

}  // namespace
