// Every command seen from a C function that calls it directly: what it pops
// and what it leaves in its own frame.
#include <gtest/gtest.h>

#include "ColorModeCommands.h"
#include "GeometricCommands.h"
#include "OutputCapture.h"
#include "PluginFixture.h"
#include "ResizeCommand.h"

namespace {

// The frame's height before and after, the results and the top value's type.
struct Frame {
  // No probe can leave a height or a result count of -1, so a probe that never ran cannot pass for
  // one that found an empty frame.
  int before = -1;
  int after = -1;
  int results = -1;
  int topType = LUA_TNONE;
};
// Filled by the probe and read by the test, since a lua_CFunction can hand back only Lua values.
// The test resets it before each call.
Frame frame;

// Calls the command as a plain C++ function, not through lua_call, so both share one Lua frame and
// whatever the command pops or leaves is visible here. Each command gets its own instance.
template <lua_CFunction command>
int probe(lua_State* L) {
  frame.before = lua_gettop(L);
  frame.results = command(L);
  frame.after = lua_gettop(L);
  // Index -1 is not valid on an empty stack, hence the test of the height first.
  frame.topType = frame.after > 0 ? lua_type(L, -1) : LUA_TNONE;
  return frame.results;
}

const luaL_Reg kProbes[] = {
    {"ProbeRotate", probe<Rotate>},
    {"ProbeVerticalFlip", probe<VerticalFlip>},
    {"ProbeHorizontalFlip", probe<HorizontalFlip>},
    {"ProbeToRGB", probe<ToRGB>},
    {"ProbeToIndexed", probe<ToIndexed>},
    {"ProbeToGray", probe<ToGray>},
    {"ProbeToBW", probe<ToBW>},
    {"ProbeResize", probe<Resize>},
};

// The expected frame is written in the order before, after, results, top type.
struct FrameCase {
  const char* call;  // a call of a probe, with the RGB images `a` and `b` defined
  bool libraryAnswersNull;
  Frame expected;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.call << (c.libraryAnswersNull ? " (no image)" : "");
}

class CommandFrame : public PluginTest, public ::testing::WithParamInterface<FrameCase> {};

// Lua passes on only the reported results and drops the rest of the frame, so values left behind
// are invisible to scripts and are checked through the probes instead.
TEST_P(CommandFrame, PopsOnlyWhatItRead) {
  for (const luaL_Reg& probe : kProbes) lua_register(L, probe.name, probe.func);
  globalImage("a");
  globalImage("b");
  fake_bitmap::library().answerNull = GetParam().libraryAnswersNull;
  frame = Frame{};

  OutputCapture err(2);  // the size refusals' reports
  ASSERT_EQ(run(GetParam().call), "");

  const Frame& expected = GetParam().expected;
  EXPECT_EQ(frame.before, expected.before);
  EXPECT_EQ(frame.after, expected.after);
  EXPECT_EQ(frame.results, expected.results);
  EXPECT_EQ(frame.topType, expected.topType);
  // Success and refusal alike notify exactly once.
  EXPECT_EQ(notes().size(), 1u);
}

// Rotate(a, 90) starts with two values, pops both and pushes the result: 2 becomes 1. When the
// library answers null nothing is pushed, leaving 0. An angle that is not numeric is not popped,
// so 'abc' stays on top of the image. VerticalFlip(7, b) pops only b, so the 7 remains below the
// result.
INSTANTIATE_TEST_SUITE_P(
    Frames, CommandFrame,
    ::testing::Values(FrameCase{"ProbeRotate(a)", false, {1, 1, 0, LUA_TUSERDATA}},
                      FrameCase{"ProbeRotate(a, 'abc')", false, {2, 2, 0, LUA_TSTRING}},
                      FrameCase{"ProbeRotate()", false, {0, 0, 0, LUA_TNONE}},
                      FrameCase{"ProbeRotate(a, 90)", false, {2, 1, 1, LUA_TUSERDATA}},
                      FrameCase{"ProbeRotate(a, 90)", true, {2, 0, 0, LUA_TNONE}},
                      FrameCase{"ProbeVerticalFlip(a)", true, {1, 0, 0, LUA_TNONE}},
                      FrameCase{"ProbeHorizontalFlip(a)", true, {1, 0, 0, LUA_TNONE}},
                      FrameCase{"ProbeVerticalFlip(a)", false, {1, 1, 1, LUA_TUSERDATA}},
                      FrameCase{"ProbeVerticalFlip(7, b)", false, {2, 2, 1, LUA_TUSERDATA}}));

// A copied image follows the same rule as a converted one: the argument is popped and the result
// takes its place.
INSTANTIATE_TEST_SUITE_P(
    ColorModes, CommandFrame,
    ::testing::Values(FrameCase{"ProbeToRGB(a)", false, {1, 1, 1, LUA_TUSERDATA}},  // a copy
                      FrameCase{"ProbeToRGB(7, b)", false, {2, 2, 1, LUA_TUSERDATA}},
                      FrameCase{"ProbeToIndexed(a)", true, {1, 0, 0, LUA_TNONE}},
                      FrameCase{"ProbeToIndexed('x', a)", false, {2, 2, 1, LUA_TUSERDATA}},
                      FrameCase{"ProbeToGray(a)", true, {1, 0, 0, LUA_TNONE}},
                      FrameCase{"ProbeToBW(a)", false, {1, 1, 1, LUA_TUSERDATA}}));

// The four arguments of the first row all go and one result comes: 4 becomes 1. With b below a,
// only a is taken, so b and the result remain. The refused row pops the 5 and the 480, leaving a
// and the number 640 on top.
INSTANTIATE_TEST_SUITE_P(
    Resize, CommandFrame,
    ::testing::Values(
        FrameCase{"ProbeResize(a, 640, 480, 'Good')", false, {4, 1, 1, LUA_TUSERDATA}},
        FrameCase{"ProbeResize(a, 640, 480, nil)", false, {4, 1, 1, LUA_TUSERDATA}},
        FrameCase{"ProbeResize(a, 640, 480)", true, {3, 0, 0, LUA_TNONE}},
        FrameCase{"ProbeResize(b, a, 640, 480)", false, {4, 2, 1, LUA_TUSERDATA}},
        // Refused by size: the image is not looked at and stays.
        FrameCase{"ProbeResize(a, 640, 480, 5)", false, {4, 2, 0, LUA_TNUMBER}}));

}  // namespace
