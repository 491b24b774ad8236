/*
 * Turns draws from the fuzz input into Lua values, one pushed per call, for use as command
 * arguments. The first draw picks a kind of value and the helpers draw again from the same input
 * for the details. Numbers and numeric strings that may be read as a size go through pushNumber or
 * pushNumericText, which check them against the size cap once they are on the stack; pushAngle
 * pushes its values without that check. The result is true only when pushPoolImage reports it, so
 * callers can tell which images outlive the call.
 */
#include "ArgumentValues.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <lua.hpp>

#include "FuzzCheck.h"
#include "FuzzSession.h"
#include "LBitmap"
#include "PoolImages.h"
#include "ResizeArguments.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Numbers at the edges: of the angles, of the accepted sizes, of the signed and
// unsigned 32-bit and 64-bit ranges (2^31, 2^32 + 8, 2^53 + 1, 2^63), and of
// the doubles.
constexpr double kEdgeNumbers[] = {0.0,
                                   -0.0,
                                   1,
                                   7,
                                   8,
                                   30,
                                   45,
                                   90,
                                   180,
                                   270,
                                   360,
                                   -90,
                                   -180,
                                   -270,
                                   720,
                                   -450,
                                   0.5,
                                   -0.5,
                                   89.999999,
                                   1e-9,
                                   1023.75,
                                   1024,
                                   1e-300,
                                   5e-324,
                                   -1e-300,
                                   40001,
                                   50000,
                                   1e9,
                                   2147483648.0,
                                   -2147483648.0,
                                   4294967304.0,
                                   -4294967304.0,
                                   9007199254740993.0,
                                   9223372036854775808.0,
                                   -9223372036854775808.0,
                                   1e300,
                                   -1e300,
                                   std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   kInfinity,
                                   -kInfinity,
                                   std::numeric_limits<double>::quiet_NaN()};

// Lua converts a string to a number with surrounding blanks and hexadecimal allowed, so " 64 "
// reads as 64 and "0x400" as 1024. 1e400 is beyond the range of a double.
constexpr const char* kNumericTexts[] = {
    "90",   "45", "-90", "8",          "7",   "0",   "1024", "1023.9", "0x400",
    " 64 ", "-8", "1e9", "4294967304", "nan", "inf", "-inf", "1e400",
};

// The length is kept beside the pointer because a text may hold a zero byte, where strlen would
// stop.
struct Text {
  const char* bytes;
  std::size_t length;
};

template <std::size_t N>
constexpr Text text(const char (&bytes)[N]) {
  // N counts the terminating zero of the literal: "Good\0Bad" is an array of 9 bytes and gets the
  // length 8.
  return Text{bytes, N - 1};
}

// Texts that are no number, "Good\0Bad" with its zero byte.
constexpr Text kTexts[] = {
    text("Good"), text("Best"), text("Bad"),        text("bad"),       text("good"),
    text("x"),    text(""),     text("90 degrees"), text("Good\0Bad"),
};

// A text longer than any notification buffer.
void pushLongText(lua_State* L) {
  // Static storage starts zeroed, so a zero first byte means the buffer is not filled yet. Once
  // filled it has no terminating zero, so its size must be passed with it.
  static char bytes[3000];
  if (bytes[0] == '\0') std::memset(bytes, 'x', sizeof bytes);
  lua_pushlstring(L, bytes, sizeof bytes);
}

// Fails when the number or numeric string on top of the stack is a size that
// Resize would accept above the cap.
void checkSizeCap(lua_State* L) {
  // lua_isnumber also accepts strings that convert to a number, which a command would read as a
  // size too. Other values pass unchecked.
  if (lua_isnumber(L, -1) == 0) return;
  const lua_Integer size = lua_tointeger(L, -1);
  // 50000 passes because it lies above the largest side that Resize takes, 40000; a size between
  // kMaxSide and that limit stops the fuzzer here, before the command can allocate for it.
  fuzz::check(size <= lua_Integer{kMaxSide} || size < kMinResizeSide || size > kMaxResizeSide,
              "the fuzzer was about to pass the size %lld, accepted but above its cap",
              static_cast<long long>(size));
}

void pushNumber(lua_State* L, double number) {
  lua_pushnumber(L, number);
  checkSizeCap(L);
}

void pushNumericText(lua_State* L, const char* numeric) {
  lua_pushstring(L, numeric);
  checkSizeCap(L);
}

void pushText(lua_State* L, FuzzInput& input) {
  if (input.below(16) == 0) {
    pushLongText(L);
    return;
  }
  // lua_pushlstring takes the length, so the part after an embedded zero byte reaches Lua as well.
  const Text& chosen = input.pick(kTexts);
  lua_pushlstring(L, chosen.bytes, chosen.length);
}

// A value in 0 .. kMaxSide with a fraction of 1/256 steps.
double fractionInCap(FuzzInput& input) {
  // The whole part is at most kMaxSide - 1 and the fraction at most 255/256, so the sum stays
  // below kMaxSide.
  return input.mostlySmall(0, kMaxSide - 1) + input.byte() / 256.0;
}

// A size that Resize accepts, up to the cap.
uint32_t acceptedSize(FuzzInput& input) {
  return input.mostlySmall(kMinResizeSide, kMaxSide);
}

// A table, plain or carrying the image metatable.
void pushTable(lua_State* L, FuzzInput& input) {
  lua_newtable(L);
  if (input.below(2) == 0) return;
  // lua_setmetatable pops the metatable and leaves the table on top. Such a table would pass a
  // test that compares metatables without asking for a userdata.
  lua_getfield(L, LUA_REGISTRYINDEX, LBITMAP_METATABLE);
  lua_setmetatable(L, -2);
}

// A light userdata, pointing at an image record or elsewhere.
void pushLightUserdata(lua_State* L, FuzzSession& session) {
  if (session.input.below(2) == 0) {
    lua_pushlightuserdata(L, &session);
    return;
  }
  pushPoolImage(L, session, true);
  // The image value is popped and only its address pushed: the pointer is that of a real record,
  // but the value is no full userdata and does not keep the record alive.
  void* record = lua_touserdata(L, -1);
  lua_settop(L, -2);
  lua_pushlightuserdata(L, record);
}

// A full userdata of another kind: a file of the io library, or one with no
// metatable the size of an image record.
void pushForeignUserdata(lua_State* L, FuzzInput& input) {
  if (input.below(2) == 0) {
    lua_getglobal(L, "io");
    lua_getfield(L, -1, "stdout");
    // Removes the io table from under the file, so that one value remains.
    lua_remove(L, -2);
    return;
  }
  // lua_newuserdata leaves its memory uninitialised, hence the memset. With the size of an image
  // record, only the absent metatable tells this block from one.
  std::memset(lua_newuserdata(L, sizeof(LBitmap)), 0, sizeof(LBitmap));
}

void pushFunction(lua_State* L, FuzzInput& input) {
  lua_getglobal(L, input.below(2) == 0 ? "Rotate" : "print");
}

}  // namespace

// Draws 0 to 13 select one kind each; 14, 15 and 16 all reach the default, so a pool image is
// three times as likely as any other kind.
bool pushAnyValue(lua_State* L, FuzzSession& session, bool smallImagesOnly) {
  FuzzInput& input = session.input;
  switch (input.below(17)) {
    case 0: pushNumber(L, input.pick(kEdgeNumbers)); break;
    // The cast gives -128 to 127: the byte 200 becomes -56.
    case 1: pushNumber(L, static_cast<int8_t>(input.byte())); break;
    case 2: pushNumber(L, input.mostlySmall(0, kMaxSide)); break;
    case 3: pushNumber(L, (input.below(2) == 0 ? 1 : -1) * fractionInCap(input)); break;
    case 4: pushNumericText(L, input.pick(kNumericTexts)); break;
    case 5: pushText(L, input); break;
    case 6: lua_pushnil(L); break;
    case 7: lua_pushboolean(L, input.below(2)); break;
    case 8: pushTable(L, input); break;
    case 9: pushLightUserdata(L, session); break;
    case 10: pushForeignUserdata(L, input); break;
    case 11: pushFunction(L, input); break;
    case 12: lua_newthread(L); break;
    // Nothing but the stack holds this image, so the function reports false and later checks do
    // not count on it being alive.
    case 13: pushNewImage(L, session, kMaxReentrySide); break;
    default: return pushPoolImage(L, session, smallImagesOnly);
  }
  return false;
}

bool pushImageArgument(lua_State* L, FuzzSession& session) {
  if (session.input.below(4) == 0) {
    pushNewImage(L, session, kMaxReentrySide);
    return false;
  }
  return pushPoolImage(L, session, false);
}

bool pushAngle(lua_State* L, FuzzSession& session) {
  FuzzInput& input = session.input;
  switch (input.below(4)) {
    case 0: lua_pushnumber(L, input.pick(kEdgeNumbers)); break;
    case 1: lua_pushstring(L, input.pick(kNumericTexts)); break;
    case 2: lua_pushnumber(L, input.anyDouble()); break;
    default:
      // The draw 0 to 1440 becomes -720 to 720 and is divided by 1 to 4: 810 gives 90, a quarter
      // turn, or 22.5 when divided by 4. Converting to double first lets the subtraction go below
      // zero.
      lua_pushnumber(L, (static_cast<double>(input.below(1441)) - 720) / (1 + input.below(4)));
      break;
  }
  return false;
}

bool pushSize(lua_State* L, FuzzSession& session) {
  FuzzInput& input = session.input;
  switch (input.below(5)) {
    case 0: pushNumber(L, acceptedSize(input)); break;
    case 1: {
      // Room for the ten digits of the largest 32-bit number and the terminating zero.
      char numeric[16];
      std::snprintf(numeric, sizeof numeric, "%u", acceptedSize(input));
      pushNumericText(L, numeric);
      break;
    }
    // Gives -8 to 7, all below the smallest accepted size of 8.
    case 2: pushNumber(L, static_cast<double>(input.below(16)) - 8); break;
    case 3: pushNumber(L, input.pick(kEdgeNumbers)); break;
    default: pushNumericText(L, input.pick(kNumericTexts)); break;
  }
  return false;
}

bool pushQualityText(lua_State* L, FuzzSession& session) {
  pushText(L, session.input);
  return false;
}
