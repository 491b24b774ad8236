/*
 * Runs the commands ToRGB, ToGray, ToBW and ToIndexed from Lua scripts against the fake bitmap
 * library and checks the image, the notifications and the library calls that follow. The
 * parameterized suites cover the outcome for each image type, then the ways in which a plain copy
 * can fail. The single tests cover a library that answers null, a record without a bitmap, wrong
 * arguments, and a CallBack that calls a command again. Fault switches and counters live in the
 * one state behind fake_bitmap::library(), so a test defines its source images first and sets the
 * switches afterwards.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "OutputCapture.h"
#include "PluginFixture.h"

namespace {

using Notes = std::vector<std::string>;

// Differs from kResultAux, which the fake puts into the images its transformations make, so the
// word found in a result shows whether it was copied from the source or came from the library.
constexpr uint32_t kSourceAux = 0x5151;

// A colour-mode command on an image of one type, and what it makes of it: a
// copy, the named library function's image, or no image.
enum class Outcome { copy, library, none };

// One row of the tables below. The function stays an empty string for the outcomes copy and none,
// where the test expects no library call and never reads it.
struct ModeCase {
  const char* command;
  int32_t type;
  Outcome outcome;
  const char* function;  // for Outcome::library
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ModeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.command << " on type " << c.type;
}

class ColorMode : public PluginTest, public ::testing::WithParamInterface<ModeCase> {};

// Calls the command once on a 7 by 5 image and tells the outcomes apart by the fake's records: a
// copy raises copiesStarted and leaves calls empty, a conversion does the reverse, and a refusal
// does neither.
TEST_P(ColorMode, CopiesConvertsOrMakesNoImageByType) {
  const ModeCase& c = GetParam();
  BitmapBuffer* a = globalImage("a", 7, 5, c.type);
  a->aux = kSourceAux;
  std::string error;
  // The command may write nothing to either output stream, so both are captured while the script
  // runs.
  const Output output =
      captureOutput([&] { error = run(std::string("return ") + c.command + "(a)"); });

  EXPECT_EQ(error, "");
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
  const auto& calls = fake_bitmap::library().calls;
  const std::string name = c.command;
  // A refusal returns no value at all rather than nil, hence the empty stack. The one live block
  // is the source's.
  if (c.outcome == Outcome::none) {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(notes(), Notes{name + ":FALSE"});
    EXPECT_EQ(fake_bitmap::library().liveBlocks, 1);
    return;
  }
  EXPECT_EQ(notes(), Notes{name + ":OK"});
  // These are assertions because the lines below dereference the result.
  ASSERT_EQ(lua_gettop(L), 1);
  ASSERT_NE(imageAt(1), nullptr);
  const BitmapBuffer* made = imageAt(1)->bitmap;
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, a);
  // The source and the new image. A third block would be an intermediate image that was not given
  // back.
  EXPECT_EQ(fake_bitmap::library().liveBlocks, 2);
  if (c.outcome == Outcome::copy) {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(fake_bitmap::library().copiesStarted, 1);
    EXPECT_EQ(made->width, 7u);
    EXPECT_EQ(made->height, 5u);
    EXPECT_EQ(made->imageType, c.type);
    EXPECT_EQ(made->aux, kSourceAux);
  } else {
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, c.function);
    EXPECT_EQ(calls[0].source, a);
    // The colour commands hand the library a null progress record, unlike the rotation and the
    // flips, which pass a filled one.
    EXPECT_FALSE(calls[0].hasProgress);
    EXPECT_EQ(made, calls[0].result);
    EXPECT_EQ(fake_bitmap::library().copiesStarted, 0);
  }
  // The source stays as it was, with its own image value.
  EXPECT_EQ(a->imageType, c.type);
  EXPECT_EQ(a->aux, kSourceAux);
  // The first result is still at index 1, so this value lands at index 2.
  ASSERT_EQ(run("return a"), "");
  EXPECT_EQ(imageAt(2)->bitmap, a);
}

// Short names that keep the tables below readable.
constexpr Outcome kCopy = Outcome::copy;
constexpr Outcome kLibrary = Outcome::library;
constexpr Outcome kNone = Outcome::none;

// ToRGB copies type 3 and converts 5, 6 and 8. The other types give no image, and the negative
// type shows that such values are refused as well.
INSTANTIATE_TEST_SUITE_P(
    ToRGB, ColorMode,
    ::testing::Values(ModeCase{"ToRGB", 2, kNone, ""}, ModeCase{"ToRGB", 3, kCopy, ""},
                      ModeCase{"ToRGB", 4, kNone, ""}, ModeCase{"ToRGB", 5, kLibrary, "CreateRGB"},
                      ModeCase{"ToRGB", 6, kLibrary, "CreateRGB"}, ModeCase{"ToRGB", 7, kNone, ""},
                      ModeCase{"ToRGB", 8, kLibrary, "CreateRGB"}, ModeCase{"ToRGB", 9, kNone, ""},
                      ModeCase{"ToRGB", -3, kNone, ""}));

// The same scheme shifted: ToGray copies type 5 and converts 3, 6 and 8, so type 3, a plain copy
// for ToRGB, goes through the library here.
INSTANTIATE_TEST_SUITE_P(ToGray, ColorMode,
                         ::testing::Values(ModeCase{"ToGray", 2, kNone, ""},
                                           ModeCase{"ToGray", 3, kLibrary, "CreateGray"},
                                           ModeCase{"ToGray", 4, kNone, ""},
                                           ModeCase{"ToGray", 5, kCopy, ""},
                                           ModeCase{"ToGray", 6, kLibrary, "CreateGray"},
                                           ModeCase{"ToGray", 7, kNone, ""},
                                           ModeCase{"ToGray", 8, kLibrary, "CreateGray"},
                                           ModeCase{"ToGray", 9, kNone, ""}));

// ToBW copies type 6 and converts 3, 5 and 8. Types 2, 4, 7 and 9 are refused by all three of
// these commands.
INSTANTIATE_TEST_SUITE_P(
    ToBW, ColorMode,
    ::testing::Values(ModeCase{"ToBW", 2, kNone, ""}, ModeCase{"ToBW", 3, kLibrary, "CreateBW"},
                      ModeCase{"ToBW", 4, kNone, ""}, ModeCase{"ToBW", 5, kLibrary, "CreateBW"},
                      ModeCase{"ToBW", 6, kCopy, ""}, ModeCase{"ToBW", 7, kNone, ""},
                      ModeCase{"ToBW", 8, kLibrary, "CreateBW"}, ModeCase{"ToBW", 9, kNone, ""}));

// ToIndexed makes no distinction of types.
INSTANTIATE_TEST_SUITE_P(ToIndexed, ColorMode,
                         ::testing::Values(ModeCase{"ToIndexed", 2, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 3, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 4, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 5, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 6, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 7, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 8, kLibrary, "CreatePalette"},
                                           ModeCase{"ToIndexed", 9, kLibrary, "CreatePalette"}));

// A copy that cannot be made: no block (no constructor runs, no notification
// of its own) or a constructor that throws (any type; the block is given back
// and the conversion notifies "Memory full" before the command's ":FALSE").
enum class CopyFault { noBlock, badAlloc, otherType };

// The copied type must be the one that the command copies rather than converts, or the fault would
// never be met. The conversion is the name that starts the memory notification; for ToBW it is
// ColorCorrection, not a variant of the command's name.
struct CopyFaultCase {
  const char* command;
  int32_t copiedType;
  const char* conversion;
  CopyFault fault;
};

void PrintTo(const CopyFaultCase& c, std::ostream* os) {
  // Indexed by the enumerator's value, so the texts must keep the order of CopyFault.
  const char* faults[] = {"no block", "std::bad_alloc", "another exception type"};
  *os << c.command << " with " << faults[static_cast<int>(c.fault)];
}

class FailedCopy : public PluginTest, public ::testing::WithParamInterface<CopyFaultCase> {};

// Whatever the fault, the script sees no error and no result, and the library's transformations
// are not tried as a substitute for the copy.
TEST_P(FailedCopy, GivesNoImageAndLeavesNoBlock) {
  const CopyFaultCase& c = GetParam();
  globalImage("a", 7, 5, c.copiedType);
  fake_bitmap::Library& library = fake_bitmap::library();
  // Set only after the source exists, because the source's own block comes from the same class
  // allocation and would fail too.
  library.failAllocation = c.fault == CopyFault::noBlock;
  if (c.fault == CopyFault::badAlloc) library.copyThrows = fake_bitmap::Throw::badAlloc;
  if (c.fault == CopyFault::otherType) library.copyThrows = fake_bitmap::Throw::otherType;
  std::string error;
  const Output output =
      captureOutput([&] { error = run(std::string("return ") + c.command + "(a)"); });

  EXPECT_EQ(error, "");
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(library.calls.empty());
  EXPECT_EQ(library.liveBlocks, 1);  // only the source's
  const std::string command = c.command;
  if (c.fault == CopyFault::noBlock) {
    // A null from the class's operator new skips the constructor, so the count stays at zero.
    EXPECT_EQ(library.copiesStarted, 0);
    EXPECT_EQ(notes(), Notes{command + ":FALSE"});
  } else {
    // The constructor began and threw. The new expression then released the block, which is why
    // the live count above is back at one.
    EXPECT_EQ(library.copiesStarted, 1);
    // Order matters: the conversion reports the cause first, then the command reports its failure.
    EXPECT_EQ(notes(),
              (Notes{std::string(c.conversion) + ":FAIL - Memory full", command + ":FALSE"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, FailedCopy,
    ::testing::Values(CopyFaultCase{"ToRGB", 3, "toRGB", CopyFault::noBlock},
                      CopyFaultCase{"ToGray", 5, "toGray", CopyFault::noBlock},
                      CopyFaultCase{"ToBW", 6, "ColorCorrection", CopyFault::noBlock},
                      CopyFaultCase{"ToRGB", 3, "toRGB", CopyFault::badAlloc},
                      CopyFaultCase{"ToGray", 5, "toGray", CopyFault::badAlloc},
                      CopyFaultCase{"ToBW", 6, "ColorCorrection", CopyFault::badAlloc},
                      CopyFaultCase{"ToRGB", 3, "toRGB", CopyFault::otherType},
                      CopyFaultCase{"ToGray", 5, "toGray", CopyFault::otherType},
                      CopyFaultCase{"ToBW", 6, "ColorCorrection", CopyFault::otherType}));

// The "Memory full" notification runs CallBack after the copy's handler is
// left: a CallBack that calls a command again meets no half-finished state.
TEST_F(PluginTest, MemoryFullCallBackMayCallTheCommandsAgain) {
  globalImage("a", 7, 5, kBitmapGray);
  // Replaces the fixture's CallBack but still appends to the same notes table, so notes() sees the
  // nested call's text between the two of ToGray.
  ASSERT_EQ(run("function CallBack(text)"
                "  notes[#notes + 1] = text"
                "  if text == 'toGray:FAIL - Memory full' then inner = VerticalFlip(a) end "
                "end"),
            "");
  // The fault stays switched on during the nested flip, which is unaffected because the fake
  // builds its results with the other constructor.
  fake_bitmap::library().copyThrows = fake_bitmap::Throw::otherType;
  ASSERT_EQ(run("return ToGray(a)"), "");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(notes(), (Notes{"toGray:FAIL - Memory full", "VerticalFlip:OK", "ToGray:FALSE"}));
  // The only call is the nested flip's, since ToGray attempted a copy.
  ASSERT_EQ(fake_bitmap::library().calls.size(), 1u);
  ASSERT_EQ(run("return inner"), "");
  EXPECT_EQ(imageAt(1)->bitmap, fake_bitmap::library().calls[0].result);
}

TEST_F(PluginTest, ColorModeLibraryAnsweringNullGivesFalse) {
  globalImage("rgb", 4, 3, kBitmapRGB);
  globalImage("indexed", 4, 3, kBitmapIndexed);
  fake_bitmap::library().answerNull = true;
  OutputCapture err(2);
  // select('#', ...) counts the values a call returns, so 0 means no result, where a returned nil
  // would count as 1. Each image has a type that its command converts, so all four calls reach the
  // library.
  ASSERT_EQ(run("return select('#', ToRGB(indexed)), select('#', ToIndexed(rgb)),"
                " select('#', ToGray(rgb)), select('#', ToBW(indexed))"),
            "");
  ASSERT_EQ(lua_gettop(L), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lua_tointeger(L, i), 0) << i;  // no results
  EXPECT_EQ(notes(), (Notes{"ToRGB:FALSE", "ToIndexed:FALSE", "ToGray:FALSE", "ToBW:FALSE"}));
  EXPECT_EQ(fake_bitmap::library().calls.size(), 4u);
  EXPECT_EQ(err.text(), "");
}

// The conversions need the image type and make no image without a bitmap;
// ToIndexed passes the record's null on to the library, which answers null.
TEST_F(PluginTest, ColorModeRecordWithoutBitmap) {
  globalRecordWithoutBitmap("a");
  OutputCapture err(2);
  ASSERT_EQ(run("return select('#', ToRGB(a)), select('#', ToGray(a)), select('#', ToBW(a)),"
                " select('#', ToIndexed(a))"),
            "");
  ASSERT_EQ(lua_gettop(L), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lua_tointeger(L, i), 0) << i;  // no results
  EXPECT_EQ(notes(), (Notes{"ToRGB:FALSE", "ToGray:FALSE", "ToBW:FALSE", "ToIndexed:FALSE"}));
  const auto& calls = fake_bitmap::library().calls;
  // Three commands stop before the library; the single call recorded is ToIndexed's.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "CreatePalette");
  EXPECT_EQ(calls[0].source, nullptr);
  EXPECT_EQ(fake_bitmap::library().copiesStarted, 0);
  EXPECT_EQ(err.text(), "");
}

// A wrong argument raises a Lua error before any notification or library call. With ToGray(a, 'x')
// the image below does not help, because the top value is the one checked.
TEST_F(PluginTest, ColorModeImageArgumentIsCheckedLikeEveryCommands) {
  struct Case {
    const char* call;
    const char* message;
  };
  // Each message is a part of the expected error text. The file handle in the last row is a
  // userdata, but not one of the image type, so it gets a different message.
  const Case cases[] = {
      {"ToRGB(42)", "(userdata expected, got number)"},
      {"ToIndexed()", "bad argument #1 to 'ToIndexed' (userdata expected, got no value)"},
      {"ToGray(a, 'x')", "(userdata expected, got string)"},
      {"ToBW(io.stdout)", "LBitmap expected"},
  };
  globalImage("a", 4, 3, kBitmapGray);
  OutputCapture err(2);
  for (const Case& c : cases) {
    EXPECT_TRUE(isArgumentError(runCall(c.call), c.message)) << c.call;
  }
  EXPECT_EQ(err.text(), "");
  EXPECT_TRUE(notes().empty());
  EXPECT_TRUE(fake_bitmap::library().calls.empty());
}

}  // namespace
