/*
 * Runs Rotate, VerticalFlip and HorizontalFlip from Lua scripts and compares what they pass to the
 * fake bitmap library, what they return and what they notify. A table of script calls covers how
 * arguments are read from the top of the stack and which mistakes raise an error rather than a
 * FALSE notification. The remaining tests look at null answers, the progress record, chained calls
 * and the script's CallBack function. The fake's list of calls links the steps, since the bitmap
 * in a returned image must be the very result recorded there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeometricCommands.h"
#include "OutputCapture.h"
#include "PluginFixture.h"

namespace {

using Notes = std::vector<std::string>;

// A script call with the images `a` and `b` defined: the Lua error it raises
// (a part of the message) or none, the notifications, the library function
// called and with what, and the number of results.
struct CallCase {
  // An empty error means that the script must succeed, and an empty function that the library must
  // not be reached, in which case source is not read. The source is the name of one of the two
  // images. The flips use angle 0, the value a recorded call has when nobody sets it.
  const char* call;
  const char* error;
  Notes notes;
  const char* function;
  const char* source;
  double angle;
};

// Shows the script call as the name of a failing case, in place of the bytes of the structure.
void PrintTo(const CallCase& c, std::ostream* os) {
  *os << c.call;
}

class CommandCall : public PluginTest, public ::testing::WithParamInterface<CallCase> {};

// Both images exist in every case, so the pointer in the recorded call shows which argument the
// command really took.
TEST_P(CommandCall, ReadsArgumentsFromTheTopAndNotifiesOnce) {
  const CallCase& c = GetParam();
  const BitmapBuffer* a = globalImage("a");
  const BitmapBuffer* b = globalImage("b");
  std::string error;
  const Output output = captureOutput([&] { error = runCall(c.call); });

  EXPECT_TRUE(isArgumentError(error, c.error));
  EXPECT_EQ(notes(), c.notes);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
  const auto& calls = fake_bitmap::library().calls;
  // Covers both refusals and raised errors; either way nothing may be left on the stack.
  if (*c.function == '\0') {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lua_gettop(L), 0);
    return;
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, c.function);
  EXPECT_EQ(calls[0].source, *c.source == 'a' ? a : b);
  // Compared exactly: each angle in the table, -30.25 included, has an exact binary value.
  EXPECT_EQ(calls[0].angle, c.angle);
  ASSERT_EQ(lua_gettop(L), 1);
  ASSERT_NE(imageAt(1), nullptr);
  // The image handed to the script must wrap the library's own result, not a copy of it.
  EXPECT_EQ(imageAt(1)->bitmap, calls[0].result);
}

const Notes kNone;
const Notes kRotateOk{"Rotate:OK"};
const Notes kRotateFalse{"Rotate:FALSE"};

// Strings that Lua can convert count as numbers, so ' 0x10 ' gives 16 and '1e3' gives 1000. A top
// value that is no number ends in FALSE before the image is looked at, as in Rotate(a, 90, b). In
// Rotate(5) the 5 is taken as the angle and popped, which is why the error then says that there is
// no value.
INSTANTIATE_TEST_SUITE_P(
    Rotate, CommandCall,
    ::testing::Values(
        CallCase{"Rotate(a, 90)", "", kRotateOk, "CreateRotated", "a", 90},
        CallCase{"Rotate(b, -30.25)", "", kRotateOk, "CreateRotated", "b", -30.25},
        CallCase{"Rotate(a, '45')", "", kRotateOk, "CreateRotated", "a", 45},
        CallCase{"Rotate(a, ' 0x10 ')", "", kRotateOk, "CreateRotated", "a", 16},
        CallCase{"Rotate(a, '1e3')", "", kRotateOk, "CreateRotated", "a", 1000},
        CallCase{"Rotate(a, 'abc')", "", kRotateFalse, "", "", 0},
        CallCase{"Rotate(a, '')", "", kRotateFalse, "", "", 0},
        CallCase{"Rotate(a, {})", "", kRotateFalse, "", "", 0},
        CallCase{"Rotate(a, nil)", "", kRotateFalse, "", "", 0},
        CallCase{"Rotate(a, true)", "", kRotateFalse, "", "", 0},
        CallCase{"Rotate(a, 90, b)", "", kRotateFalse, "", "", 0},
        CallCase{"Rotate(a)", "", kRotateFalse, "", "", 0},
        // An empty frame holds no angle.
        CallCase{"Rotate()", "", kRotateFalse, "", "", 0},
        // The last argument is the angle; the one below it must be the image.
        CallCase{"Rotate(a, 90, 5)", "(userdata expected, got number)", kNone, "", "", 0},
        CallCase{"Rotate('a', 90)", "(userdata expected, got string)", kNone, "", "", 0},
        CallCase{"Rotate(5)", "bad argument #1 to 'Rotate' (userdata expected, got no value)",
                 kNone, "", "", 0}));

// Flips have no FALSE outcome for bad arguments: a wrong top value raises an error, with no
// notification. The proxy from newproxy(true) has a metatable, but not that of an image, so it
// fails like the file handle.
INSTANTIATE_TEST_SUITE_P(
    Flips, CommandCall,
    ::testing::Values(
        CallCase{"VerticalFlip(a)", "", {"VerticalFlip:OK"}, "CreateFlipV", "a", 0},
        CallCase{"HorizontalFlip(a)", "", {"HorizontalFlip:OK"}, "CreateFlipH", "a", 0},
        // The top image is the argument; the one below plays no part.
        CallCase{"VerticalFlip(a, b)", "", {"VerticalFlip:OK"}, "CreateFlipV", "b", 0},
        CallCase{"HorizontalFlip(b, a)", "", {"HorizontalFlip:OK"}, "CreateFlipH", "a", 0},
        CallCase{"VerticalFlip(42)", "(userdata expected, got number)", kNone, "", "", 0},
        CallCase{"HorizontalFlip(a, 'x')", "(userdata expected, got string)", kNone, "", "", 0},
        CallCase{"VerticalFlip(io.stdout)", "LBitmap expected", kNone, "", "", 0},
        CallCase{"HorizontalFlip(newproxy(true))", "LBitmap expected", kNone, "", "", 0},
        CallCase{"VerticalFlip()",
                 "bad argument #1 to 'VerticalFlip' (userdata expected, got no value)", kNone, "",
                 "", 0},
        CallCase{"HorizontalFlip()",
                 "bad argument #1 to 'HorizontalFlip' (userdata expected, got no value)", kNone, "",
                 "", 0}));

// Each command with the library answering null, for an image and for an image
// record without a bitmap (passed on as it is; the library answers null).
struct Command {
  const char* call;
  const char* function;
  const char* name;
};

// The tests below rely on this order, both in their lists of expected notifications and when they
// match recorded calls to commands by index.
const Command kCommands[] = {
    {"Rotate(a, 90)", "CreateRotated", "Rotate"},
    {"VerticalFlip(a)", "CreateFlipV", "VerticalFlip"},
    {"HorizontalFlip(a)", "CreateFlipH", "HorizontalFlip"},
};

// The call reaches the library, and only its null answer turns the outcome into FALSE. The script
// gets no value and no error.
TEST_F(PluginTest, LibraryAnsweringNullGivesFalseAndNoResult) {
  globalImage("a");
  fake_bitmap::library().answerNull = true;
  OutputCapture err(2);
  for (const Command& command : kCommands) {
    ASSERT_EQ(run(std::string("return ") + command.call), "");
    EXPECT_EQ(lua_gettop(L), 0) << command.call;
  }
  EXPECT_EQ(notes(), (Notes{"Rotate:FALSE", "VerticalFlip:FALSE", "HorizontalFlip:FALSE"}));
  EXPECT_EQ(fake_bitmap::library().calls.size(), 3u);
  EXPECT_EQ(err.text(), "");
}

// These commands do not check for a missing bitmap themselves, so all three calls arrive with a
// null source.
TEST_F(PluginTest, RecordWithoutBitmapIsPassedOnAsItIs) {
  globalRecordWithoutBitmap("a");
  for (const Command& command : kCommands) {
    ASSERT_EQ(run(std::string("return ") + command.call), "");
    EXPECT_EQ(lua_gettop(L), 0) << command.call;
  }
  const auto& calls = fake_bitmap::library().calls;
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& call : calls) EXPECT_EQ(call.source, nullptr) << call.function;
  EXPECT_EQ(notes(), (Notes{"Rotate:FALSE", "VerticalFlip:FALSE", "HorizontalFlip:FALSE"}));
}

// The state in the progress record must be the one that called the command, so a command run
// inside a coroutine carries the coroutine's state and not the main one.
TEST_F(PluginTest, ProgressRecordCarriesTheCommandsStateAndName) {
  globalImage("a");
  // This makes the first of the four recorded calls. The global co also keeps the thread alive
  // until it is compared below.
  ASSERT_EQ(run("co = coroutine.create(function() return VerticalFlip(a) end)"
                " assert(coroutine.resume(co))"),
            "");
  for (const Command& command : kCommands) {
    ASSERT_EQ(run(std::string("return ") + command.call), "");
  }
  lua_getfield(L, LUA_GLOBALSINDEX, "co");
  lua_State* coroutine = lua_tothread(L, -1);
  const auto& calls = fake_bitmap::library().calls;
  ASSERT_EQ(calls.size(), 4u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const fake_bitmap::Call& call = calls[i];
    ASSERT_TRUE(call.hasProgress) << call.function;
    EXPECT_EQ(call.progress.state, i == 0 ? coroutine : L) << call.function;
    // Call 0 came from the coroutine, so calls 1 to 3 belong to entries 0 to 2 of the table.
    EXPECT_EQ(call.progressName, i == 0 ? "VerticalFlip" : kCommands[i - 1].name);
    EXPECT_EQ(call.progress.done, 0u);
    EXPECT_EQ(call.progress.rangeStart, 0u);
    EXPECT_EQ(call.progress.rangeEnd, 0u);
    EXPECT_EQ(call.progress.scale, 100);
    EXPECT_TRUE(call.progress.enabled);
  }
}

// Feeds the result of one command to the next: the second call's source must be the first call's
// result, while the third goes back to the untouched original.
TEST_F(PluginTest, SourceStaysUnchangedAndResultsAreImagesToo) {
  BitmapBuffer* a = globalImage("a", 7, 5);
  a->aux = 0x1234;
  ASSERT_EQ(run("r = Rotate(a, 90) f = HorizontalFlip(r) return VerticalFlip(a)"), "");
  const auto& calls = fake_bitmap::library().calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].source, a);
  EXPECT_EQ(calls[1].source, calls[0].result);
  EXPECT_EQ(calls[2].source, a);
  EXPECT_EQ(a->width, 7u);
  EXPECT_EQ(a->height, 5u);
  EXPECT_EQ(a->imageType, kBitmapRGB);
  EXPECT_EQ(a->aux, 0x1234u);
  EXPECT_EQ(notes(), (Notes{"Rotate:OK", "HorizontalFlip:OK", "VerticalFlip:OK"}));
}

// The nested flip runs while Rotate is still notifying, and must neither disturb Rotate's result
// on the stack nor replace it.
TEST_F(PluginTest, CallBackMayCallTheCommandsAgain) {
  globalImage("a");
  globalImage("b");
  ASSERT_EQ(run("function CallBack(text)"
                "  notes[#notes + 1] = text"
                "  if text == 'Rotate:OK' then inner = VerticalFlip(b) end "
                "end"),
            "");
  ASSERT_EQ(run("return Rotate(a, 180)"), "");
  EXPECT_EQ(notes(), (Notes{"Rotate:OK", "VerticalFlip:OK"}));
  // Rotate's library call comes first because its notification, and so the nested flip, follows
  // once the image has been made.
  const auto& calls = fake_bitmap::library().calls;
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(imageAt(1)->bitmap, calls[0].result);
  // Pushed above Rotate's result, hence index 2.
  lua_getfield(L, LUA_GLOBALSINDEX, "inner");
  EXPECT_EQ(imageAt(2)->bitmap, calls[1].result);
}

TEST_F(PluginTest, CommandsWorkWithoutAWorkingCallBack) {
  globalImage("a");
  // One setup has no CallBack at all, the other has one that raises an error. In both the command
  // must still return its image and print nothing.
  for (const char* setup : {"CallBack = nil", "function CallBack() error('no') end"}) {
    ASSERT_EQ(run(setup), "");
    OutputCapture err(2);
    ASSERT_EQ(run("return VerticalFlip(a)"), "") << setup;
    ASSERT_EQ(lua_gettop(L), 1) << setup;
    EXPECT_EQ(imageAt(1)->bitmap, fake_bitmap::library().calls.back().result);
    EXPECT_EQ(err.text(), "");
    // Clears the result so that the next round again finds exactly one value.
    lua_settop(L, 0);
  }
  // Neither setup appends to the notes table, so the fixture's own CallBack was not run.
  EXPECT_TRUE(notes().empty());
}

}  // namespace
