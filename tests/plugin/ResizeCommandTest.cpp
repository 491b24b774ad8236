#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "OutputCapture.h"
#include "PluginFixture.h"
#include "ResizeArguments.h"

namespace {

using Notes = std::vector<std::string>;

constexpr uint32_t kSourceAux = 0x5151;
constexpr char kTooLarge[] = "##err_image_too_large##";
constexpr char kTooSmall[] = "##err_image_too_small##";

// A script call with the image `a` defined: the Lua error it raises (a part of
// the message) or none, the error report or none, the notifications, and the
// size and mode CreateResized was called with (no call for a width of 0).
struct ResizeCase {
  const char* call;
  const char* error;
  const char* report;
  Notes notes;
  uint32_t width;
  uint32_t height;
  int type;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
  *os << c.call;
}

class ResizeCall : public PluginTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeCall, ChecksTheSizeBeforeTheImageAndPassesItsMode) {
  const ResizeCase& c = GetParam();
  BitmapBuffer* a = globalImage("a", 7, 5);
  a->aux = kSourceAux;
  std::string error;
  const Output output = captureOutput([&] { error = runCall(c.call); });

  EXPECT_TRUE(isArgumentError(error, c.error));
  EXPECT_EQ(notes(), c.notes);
  EXPECT_EQ(output.out, "");
  const auto& records = log.records();
  if (*c.report == '\0') {
    EXPECT_EQ(output.err, "");
  } else {
    EXPECT_EQ(output.err, std::string("Error:") + c.report + "\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, std::string("Error:") + c.report);
    EXPECT_EQ(records[0].level, 40000);
  }
  const auto& calls = fake_bitmap::library().calls;
  if (c.width == 0) {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lua_gettop(L), 0);
    return;
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "CreateResized");
  EXPECT_EQ(calls[0].source, a);
  EXPECT_EQ(calls[0].width, c.width);
  EXPECT_EQ(calls[0].height, c.height);
  EXPECT_EQ(calls[0].type, c.type);
  EXPECT_TRUE(calls[0].antialias);
  EXPECT_FALSE(calls[0].keepAspectRatio);
  ASSERT_EQ(lua_gettop(L), 1);
  ASSERT_NE(imageAt(1), nullptr);
  ASSERT_EQ(imageAt(1)->bitmap, calls[0].result);
  // The source's auxiliary word, whatever the library put there.
  EXPECT_EQ(calls[0].result->aux, kSourceAux);
  EXPECT_EQ(a->aux, kSourceAux);
}

const Notes kNone;
const Notes kOk{"Resize:OK"};
const Notes kFail{"Resize:FAIL"};

INSTANTIATE_TEST_SUITE_P(
    Qualities, ResizeCall,
    ::testing::Values(ResizeCase{"Resize(a, 640, 480)", "", "", kOk, 640, 480, 2},
                      ResizeCase{"Resize(a, 640, 480, 'Good')", "", "", kOk, 640, 480, 1},
                      ResizeCase{"Resize(a, 640, 480, 'Bad')", "", "", kOk, 640, 480, 0},
                      ResizeCase{"Resize(a, 640, 480, 'good')", "", "", kOk, 640, 480, 2},
                      ResizeCase{"Resize(a, 640, 480, 'Best')", "", "", kOk, 640, 480, 2},
                      ResizeCase{"Resize(a, 640, 480, '')", "", "", kOk, 640, 480, 2},
                      ResizeCase{"Resize(a, 640, 480, 'Bad ')", "", "", kOk, 640, 480, 2},
                      // The text up to its first zero byte.
                      ResizeCase{"Resize(a, 640, 480, 'Good\\0x')", "", "", kOk, 640, 480, 1},
                      // Nil is no quality.
                      ResizeCase{"Resize(a, 640, 480, nil)", "", "", kOk, 640, 480, 2}));

INSTANTIATE_TEST_SUITE_P(
    Limits, ResizeCall,
    ::testing::Values(ResizeCase{"Resize(a, 20000, 20000)", "", "", kOk, 20000, 20000, 2},
                      ResizeCase{"Resize(a, 20000, 20001)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 40000, 10000)", "", "", kOk, 40000, 10000, 2},
                      ResizeCase{"Resize(a, 10000, 40000)", "", "", kOk, 10000, 40000, 2},
                      ResizeCase{"Resize(a, 40001, 8)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 10000, 40001)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 8, 8)", "", "", kOk, 8, 8, 2},
                      ResizeCase{"Resize(a, 7, 100)", "", kTooSmall, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 100, 7)", "", kTooSmall, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 0, 0)", "", kTooSmall, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, -5, 100)", "", kTooSmall, kFail, 0, 0, 0},
                      // Too large is tested first.
                      ResizeCase{"Resize(a, 50000, 2)", "", kTooLarge, kFail, 0, 0, 0},
                      // The area wraps around to a negative value; without the wrap it does not.
                      ResizeCase{"Resize(a, -50000, -50000)", "", kTooSmall, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, -30000, -30000)", "", kTooLarge, kFail, 0, 0, 0},
                      // Beyond 32 bits (2^32 + 640 and 640 - 2^32): refused, not cut to 640.
                      ResizeCase{"Resize(a, 4294967936, 480)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 640, 4294967936)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, -4294966656, 480)", "", kTooSmall, kFail, 0, 0, 0},
                      // 2^32 + 8: a 32-bit lua_Integer would keep only the 8.
                      ResizeCase{"Resize(a, 4294967304, 480)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 640, 4294967304)", "", kTooLarge, kFail, 0, 0, 0},
                      // Infinities and numbers beyond 2^63 are ends of the range, NaN too small.
                      ResizeCase{"Resize(a, 1/0, 480)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, -1/0, 480)", "", kTooSmall, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 2^64, 480)", "", kTooLarge, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, 0/0, 480)", "", kTooSmall, kFail, 0, 0, 0},
                      ResizeCase{"Resize(a, '1e10', 480)", "", kTooLarge, kFail, 0, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    Arguments, ResizeCall,
    ::testing::Values(
        ResizeCase{"Resize(a, '640', '480')", "", "", kOk, 640, 480, 2},
        ResizeCase{"Resize(a, ' 0x20 ', '1e2', 'Bad')", "", "", kOk, 32, 100, 0},
        // A number on top is the height, even as a numeric string.
        ResizeCase{"Resize(a, 640, 480, 5)", "", kTooSmall, kFail, 0, 0, 0},
        ResizeCase{"Resize(a, 640, 480, '5')", "", kTooSmall, kFail, 0, 0, 0},
        // The size is checked before the image is looked at.
        ResizeCase{"Resize(42, 50000, 50000)", "", kTooLarge, kFail, 0, 0, 0},
        ResizeCase{"Resize(50000, 50000)", "", kTooLarge, kFail, 0, 0, 0},
        ResizeCase{"Resize(42, 640, 480)", "(userdata expected, got number)", "", kNone, 0, 0, 0},
        ResizeCase{"Resize(io.stdout, 640, 480)", "LBitmap expected", "", kNone, 0, 0, 0},
        ResizeCase{"Resize(8, 8)", "bad argument #1 to 'Resize' (userdata expected, got no value)",
                   "", kNone, 0, 0, 0},
        ResizeCase{"Resize()", "bad argument #1 to 'Resize' (number expected, got no value)", "",
                   kNone, 0, 0, 0},
        ResizeCase{"Resize('Good')", "bad argument #1 to 'Resize' (number expected, got no value)",
                   "", kNone, 0, 0, 0},
        ResizeCase{"Resize(a)", "(number expected, got userdata)", "", kNone, 0, 0, 0},
        ResizeCase{"Resize(a, 640)", "(number expected, got userdata)", "", kNone, 0, 0, 0},
        // A top value that is neither number, string nor nil is left to the
        // height's read.
        ResizeCase{"Resize(a, 640, 480, {})", "(number expected, got table)", "", kNone, 0, 0, 0},
        ResizeCase{"Resize(a, 640, 480, true)", "(number expected, got boolean)", "", kNone, 0, 0,
                   0},
        ResizeCase{"Resize(a, 640, 480, a)", "(number expected, got userdata)", "", kNone, 0, 0, 0},
        ResizeCase{"Resize(a, 640, 480, print)", "(number expected, got function)", "", kNone, 0, 0,
                   0},
        // A string that is no number is the quality, so the height is below it.
        ResizeCase{"Resize(a, 640, 'abc')", "(number expected, got userdata)", "", kNone, 0, 0, 0},
        ResizeCase{"Resize(a, 640, 480, 'Good', 'Bad')", "(number expected, got string)", "", kNone,
                   0, 0, 0},
        ResizeCase{"Resize(a, 640, 480.5)", "", "", kOk, 640, 480, 2}));

TEST_F(PluginTest, ResizeProgressRecordAndLibraryAnsweringNull) {
  globalImage("a");
  fake_bitmap::library().answerNull = true;
  OutputCapture err(2);
  ASSERT_EQ(run("return select('#', Resize(a, 64, 48, 'Good'))"), "");
  EXPECT_EQ(lua_tointeger(L, 1), 0);
  EXPECT_EQ(notes(), Notes{"Resize:FALSE"});
  EXPECT_EQ(err.text(), "");
  const auto& calls = fake_bitmap::library().calls;
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_TRUE(calls[0].hasProgress);
  EXPECT_EQ(calls[0].progress.state, L);
  EXPECT_EQ(calls[0].progressName, "Resize");
  EXPECT_EQ(calls[0].progress.done, 0u);
  EXPECT_EQ(calls[0].progress.rangeStart, 0u);
  EXPECT_EQ(calls[0].progress.rangeEnd, 0u);
  EXPECT_EQ(calls[0].progress.scale, 100);
  EXPECT_TRUE(calls[0].progress.enabled);
}

TEST_F(PluginTest, ResizeRecordWithoutBitmapIsPassedOn) {
  globalRecordWithoutBitmap("a");
  OutputCapture err(2);
  ASSERT_EQ(run("return select('#', Resize(a, 64, 48))"), "");
  EXPECT_EQ(lua_tointeger(L, 1), 0);
  EXPECT_EQ(notes(), Notes{"Resize:FALSE"});
  const auto& calls = fake_bitmap::library().calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "CreateResized");
  EXPECT_EQ(calls[0].source, nullptr);
  EXPECT_EQ(err.text(), "");
}

// The size rules apart from the stack, at the edges of the 32-bit range.
TEST(ResizeSize, ClampsToTheSigned32BitRange) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    lua_Number number;
    lua_Integer integer;  // as the host Lua converted the number
    int32_t size;
  };
  const Case cases[] = {
      {640, 640, 640},
      {-640, -640, -640},
      {7.6, 8, 8},  // PUC Lua on i386 rounds; the host's integer is kept
      {7.6, 7, 7},  // 64-bit builds truncate
      {2147483647.0, 2147483647, INT32_MAX},
      {2147483647.4, 2147483647, INT32_MAX},
      {-2147483648.0, INT32_MIN, INT32_MIN},
      // Beyond the range, whatever the conversion made of it: the low 32 bits
      // (2^32 + 8 -> 8) on a 32-bit lua_Integer, -2^31 under LuaJIT there.
      {4294967304.0, 8, INT32_MAX},
      {4294967304.0, INT32_MIN, INT32_MAX},
      {2147483648.0, INT32_MIN, INT32_MAX},
      {-2147483649.0, INT32_MAX, INT32_MIN},
      {-4294966656.0, 640, INT32_MIN},
      {9.3e18, INT32_MIN, INT32_MAX},  // beyond 2^63
      {-9.3e18, 0, INT32_MIN},
      {kInfinity, INT32_MIN, INT32_MAX},
      {-kInfinity, INT32_MIN, INT32_MIN},
      {std::nan(""), 0, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampedSize(c.number, c.integer), c.size) << c.number << " as " << c.integer;
  }
}

TEST(ResizeSize, RefusesTooLargeBeforeTooSmall) {
  struct Case {
    int32_t width;
    int32_t height;
    const char* refusal;
  };
  const Case cases[] = {
      {8, 8, nullptr},
      {40000, 8, nullptr},
      {65536, 65536, kTooLarge},  // the area wraps to 0; the sides still count
      {INT32_MAX, INT32_MAX, kTooLarge},
      {INT32_MIN, INT32_MIN, kTooSmall},
      {INT32_MIN, 8, kTooSmall},
      {-1, -1, kTooSmall},
      {-20000, 20001, kTooSmall},  // a negative area
      {40001, -5, kTooLarge},
      {-46341, -46341, kTooSmall},  // 2,147,488,281 wraps to a negative area
      {-46340, -46340, kTooLarge},  // 2,147,395,600 does not
  };
  for (const Case& c : cases) {
    const char* refusal = sizeRefusal(c.width, c.height);
    EXPECT_STREQ(refusal, c.refusal) << c.width << " x " << c.height;
  }
}

TEST(ResizeQuality, ComparesTheWholeTextExactly) {
  EXPECT_EQ(resizeTypeOf("Bad"), bbTransformations::resizeNearest);
  EXPECT_EQ(resizeTypeOf("Good"), bbTransformations::resizeBilinear);
  for (const char* other : {"Best", "", "good", "BAD", "Goods", "Goo", " Good"}) {
    EXPECT_EQ(resizeTypeOf(other), bbTransformations::resizeHighQuality) << other;
  }
}

}  // namespace
