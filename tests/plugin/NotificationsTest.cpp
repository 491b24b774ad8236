/*
 * Checks how texts are put together in a bounded buffer and how notifications reach the Lua
 * function CallBack. The first tests call appendBounded directly on buffers filled with a marker
 * byte. The others send through the fixture's Lua state and read back with notes() what CallBack
 * stored there. Error reports are taken from descriptor 2 or from the captured log records, and
 * several tests compare the stack height to show that a notification leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Notifications.h"
#include "OutputCapture.h"
#include "PluginFixture.h"

namespace {

// appendBounded: the buffer's string before, the text, the string after and
// the result.
struct AppendCase {
  std::string held;
  std::string text;
  std::string expected;
  std::size_t result;
};

// GoogleTest finds this by argument-dependent lookup when it prints a case; the sizes are enough,
// since the strings run to 2500 bytes.
void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.held.size() << " held, " << c.text.size() << " more";
}

class AppendBounded : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendBounded, CopiesWhatFitsAndCountsTheWholeText) {
  const AppendCase& c = GetParam();
  TextBuffer buffer;
  // The fill makes a write behind the terminating NUL visible in the loop at the end.
  std::memset(buffer, 'z', sizeof buffer);
  // The extra byte is the NUL, so a held string can have at most 1999 characters here.
  std::memcpy(buffer, c.held.c_str(), c.held.size() + 1);

  EXPECT_EQ(appendBounded(buffer, c.text.c_str()), c.result);

  EXPECT_EQ(std::string(buffer), c.expected);
  // Nothing is written after the terminating NUL.
  for (std::size_t i = c.expected.size() + 1; i < kTextBufferSize; ++i) {
    ASSERT_EQ(buffer[i], 'z') << i;
  }
}

// The result is the held length plus the whole text's length, even when the text is cut. 1997 held
// and 3 more give 2000, but only "ab" fits before the NUL at index 1999. 1996 and 3 give 1999, the
// largest result without a cut; from 2000 on something was lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendBounded,
    ::testing::Values(AppendCase{"Rotate", ":OK", "Rotate:OK", 9}, AppendCase{"", "", "", 0},
                      AppendCase{"Rotate", "", "Rotate", 6},
                      AppendCase{std::string(1997, 'x'), "abc", std::string(1997, 'x') + "ab",
                                 2000},
                      AppendCase{std::string(1996, 'x'), "abc",
                                 std::string(1999, 'x').replace(1996, 3, "abc"), 1999},
                      AppendCase{std::string(1999, 'x'), "abc", std::string(1999, 'x'), 2002},
                      AppendCase{"", std::string(2500, 'y'), std::string(1999, 'y'), 2500}));

// Without a NUL the whole buffer counts as held: 2000 + 3 = 2003, and 2000 + 0 for the empty text.
// Not even a terminator is written, so the last byte stays 'x' as well.
TEST(AppendBounded, FullBufferWithoutNulIsLeftAlone) {
  TextBuffer buffer;
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(appendBounded(buffer, "abc"), 2003u);
  EXPECT_EQ(appendBounded(buffer, ""), 2000u);
  for (char c : buffer) ASSERT_EQ(c, 'x');
}

class NotifyScript : public PluginTest {};

// notifyScript: the text's length, whether CallBack receives it and the
// reports on standard error.
struct LengthCase {
  std::size_t length;
  bool delivered;
  std::string errors;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.length << " bytes";
}

class NotifyScriptLength : public NotifyScript, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(NotifyScriptLength, DeliversUpTo1987BytesAndReportsLongerTexts) {
  const std::string text(GetParam().length, 'a');
  // Only descriptor 2 is redirected, so failed expectations still show on standard output while
  // the capture lives.
  OutputCapture err(2);
  notifyScript(L, text.c_str());
  EXPECT_EQ(err.text(), GetParam().errors);
  if (GetParam().delivered) {
    EXPECT_EQ(notes(), std::vector<std::string>{text});
  } else {
    EXPECT_TRUE(notes().empty());
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

// 1987 and 1988 lie on either side of the limit. At 1990 the same report comes twice for a single
// notification, so the expected text depends on how far the length is over.
INSTANTIATE_TEST_SUITE_P(Lengths, NotifyScriptLength,
                         ::testing::Values(LengthCase{1987, true, ""},
                                           LengthCase{1988, false, "Error:String too long\n"},
                                           LengthCase{1990, false,
                                                      "Error:String too long\n"
                                                      "Error:String too long\n"}));

TEST_F(NotifyScript, ReportsAreAlsoErrorRecords) {
  OutputCapture err(2);
  notifyScript(L, std::string(1988, 'a').c_str());
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].message, "Error:String too long");
}

TEST_F(NotifyScript, RestoresTheStackWhateverCallBackReturns) {
  ASSERT_EQ(run("function CallBack(text) return 1, 2, 3 end"), "");
  // A marker below the call: leftover results would raise the height above 1, and popping too much
  // would remove it.
  lua_pushliteral(L, "top");
  notifyScript(L, "Rotate:OK");
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_STREQ(lua_tostring(L, -1), "top");
}

// A notification that cannot be delivered is lost without a trace.
TEST_F(NotifyScript, LostSilentlyWithoutAWorkingCallBack) {
  const char* const setups[] = {
      "CallBack = nil",
      "function CallBack(text) error('refused ' .. text) end",
      "CallBack = 42",
  };
  // Each setup replaces the CallBack of the one before, so a single state serves for all three.
  for (const char* setup : setups) {
    ASSERT_EQ(run(setup), "");
    lua_pushinteger(L, 9);
    const Output output = captureOutput([&] { notifyScript(L, "Rotate:OK"); });
    EXPECT_EQ(output.out, "") << setup;
    EXPECT_EQ(output.err, "") << setup;
    ASSERT_EQ(lua_gettop(L), 1) << setup;
    EXPECT_EQ(lua_tointeger(L, 1), 9) << setup;
    lua_settop(L, 0);
  }
  EXPECT_TRUE(log.records().empty());
}

// The text goes into the script as it is: a quote breaks the script, which then
// does not compile and is lost like any failed notification.
TEST_F(NotifyScript, TextIsNotQuoted) {
  notifyScript(L, "it's");
  // This text closes the string and the call and opens a second one, so one notification arrives
  // as two notes, while "it's" leaves none.
  notifyScript(L, "a') CallBack('b");
  EXPECT_EQ(notes(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NotifyScript, NotificationTexts) {
  notifyOk("Rotate", L);
  notifyFail("VerticalFlip", L);
  notifyFalse("HorizontalFlip", L);
  notifyOutOfMemory("toGray", L);
  notifyOutOfMemory("ColorCorrection", L);
  EXPECT_EQ(notes(), (std::vector<std::string>{"Rotate:OK", "VerticalFlip:FAIL",
                                               "HorizontalFlip:FALSE", "toGray:FAIL - Memory full",
                                               "ColorCorrection:FAIL - Memory full"}));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(NotifyScript, LongNameIsDeliveredWithItsSuffix) {
  const std::string name(1984, 'n');  // with ":OK" 1987 bytes: delivered
  notifyOk(name.c_str(), L);
  EXPECT_EQ(notes(), std::vector<std::string>{name + ":OK"});
}

}  // namespace
