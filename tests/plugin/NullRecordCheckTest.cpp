// checkBitmap's answer to a null record from luaL_checkudata, which only the
// seam of this test program can produce.
#include <gtest/gtest.h>

#include "CheckudataSeam.h"
#include "GeometricCommands.h"
#include "OutputCapture.h"
#include "PluginFixture.h"

namespace {

int heightAfter = -1;

int probeVerticalFlip(lua_State* L) {
  const int results = VerticalFlip(L);
  heightAfter = lua_gettop(L);
  return results;
}

TEST_F(PluginTest, NullRecordIsReportedRefusedAndLeftInPlace) {
  lua_register(L, "ProbeVerticalFlip", probeVerticalFlip);
  globalImage("a");
  ASSERT_EQ(run("return VerticalFlip(a)"), "");  // the seam forwards by default
  lua_settop(L, 0);
  fake_bitmap::reset();
  const std::size_t recordsBefore = log.records().size();
  checkudataAnswersNull = true;

  std::string error;
  const Output output = captureOutput([&] { error = run("return ProbeVerticalFlip(a)"); });
  checkudataAnswersNull = false;

  EXPECT_EQ(error, "");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(heightAfter, 1);  // the image was not popped
  EXPECT_EQ(output.err, "Error:##err_argumrnt_not_LBitmap##\n");
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(notes(), (std::vector<std::string>{"VerticalFlip:OK", "VerticalFlip:FAIL"}));
  EXPECT_TRUE(fake_bitmap::library().calls.empty());
  ASSERT_EQ(log.records().size(), recordsBefore + 1);
  EXPECT_EQ(log.records().back().message, "Error:##err_argumrnt_not_LBitmap##");
  EXPECT_EQ(log.records().back().level, 40000);
}

}  // namespace
