/*
 * Judges how a command call ended against the plan of its arguments noted beforehand. layoutOf
 * finds which argument plays which part; expectedOutcome uses it to predict the end of a
 * well-formed call, and checkMadeImage to compare a returned image with the facts of its source.
 * notedOutcome reads the actual outcome from the script's notes table, and needs the noteCount
 * taken just before the call to skip older entries. Every mismatch is reported through
 * fuzz::check.
 */
#include "CallChecks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "FuzzCheck.h"
#include "ResizeArguments.h"

namespace {

// layoutOf gives negative positions when arguments are missing; they are caught here before they
// can index outside the array.
const NotedValue& argumentAt(const CallPlan& plan, int position) {
  fuzz::check(position >= 0 && position < plan.arguments.count,
              "%s made an image without an argument at position %d", plan.command->name, position);
  return plan.arguments.values[position];
}

bool sizeAccepted(lua_Integer width, lua_Integer height) {
  const auto sideAccepted = [](lua_Integer side) {
    return side >= kMinResizeSide && side <= kMaxResizeSide;
  };
  // Both sides are tested before the product is formed, so it is at most 40000 * 40000 =
  // 1,600,000,000 and cannot overflow, however large the arguments are.
  return sideAccepted(width) && sideAccepted(height) && width * height <= kMaxResizeArea;
}

// The types that ToRGB, ToGray and ToBW convert; they make no image of the others.
bool convertible(int32_t type) {
  return type == kBitmapRGB || type == kBitmapGray || type == kBitmapBW || type == kBitmapIndexed;
}

void checkSameSize(const CallPlan& plan, const BitmapBuffer& made, const ImageFacts& source) {
  fuzz::check(made.width == source.width && made.height == source.height,
              "%s made %u x %u of %u x %u", plan.command->name, made.width, made.height,
              source.width, source.height);
}

void checkSameType(const CallPlan& plan, const BitmapBuffer& made, const ImageFacts& source) {
  fuzz::check(made.imageType == source.type, "%s made an image of type %d from type %d",
              plan.command->name, made.imageType, source.type);
}

// A quarter or half turn fixes the size; a free turn only the type.
void checkTurned(const CallPlan& plan, const BitmapBuffer& made, const ImageFacts& source,
                 double angle) {
  checkSameType(plan, made, source);
  // fmod keeps the sign of the angle, but -0.0 equals 0.0, so negative turns work too: -450 leaves
  // -90 here and zero in the next test, and so must swap width and height. An angle of 45 passes
  // neither test, and its size goes unchecked.
  if (std::fmod(angle, 180.0) == 0.0) {
    checkSameSize(plan, made, source);
  } else if (std::fmod(angle, 90.0) == 0.0) {
    fuzz::check(made.width == source.height && made.height == source.width,
                "Rotate by %g made %u x %u of %u x %u", angle, made.width, made.height,
                source.width, source.height);
  }
}

void checkResized(const CallPlan& plan, const BitmapBuffer& made, const ImageFacts& source,
                  const ArgumentLayout& layout) {
  const lua_Integer width = argumentAt(plan, layout.width).integer;
  const lua_Integer height = argumentAt(plan, layout.height).integer;
  // Tested before the comparison with the requested size, so that a size above the cap is reported
  // as the fuzzer's own mistake and not as one of Resize.
  fuzz::check(made.width <= kMaxSide && made.height <= kMaxSide,
              "the fuzzer had Resize make %u x %u, above its cap", made.width, made.height);
  fuzz::check(made.width == width && made.height == height, "Resize to %lld x %lld made %u x %u",
              static_cast<long long>(width), static_cast<long long>(height), made.width,
              made.height);
  checkSameType(plan, made, source);
  fuzz::check(made.aux == source.aux, "Resize made the auxiliary word %u of %u", made.aux,
              source.aux);
}

// Every pixel of an image that ToIndexed made from another type names an entry
// of its palette.
void checkIndicesInPalette(const BitmapBuffer& made) {
  fuzz::check(made.paletteSize >= 1, "ToIndexed made an empty palette");
  // Rows lie RowBytes() apart, which need not equal the width, and each pixel is one byte. With 16
  // palette entries the indices 0 to 15 pass.
  const std::size_t rowBytes = made.RowBytes();
  for (uint32_t y = 0; y < made.height; ++y)
    for (uint32_t x = 0; x < made.width; ++x)
      fuzz::check(made.pixels[y * rowBytes + x] < made.paletteSize,
                  "ToIndexed made the index %u at (%u, %u) with %u palette entries",
                  static_cast<unsigned>(made.pixels[y * rowBytes + x]), x, y, made.paletteSize);
}

}  // namespace

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok: return "OK";
    case Outcome::False: return "FALSE";
    case Outcome::Fail: return "FAIL";
    case Outcome::Raised: return "a Lua error";
  }
  return "?";
}

// Positions count from 0 at the lowest argument, so anything below the image shifts them all
// without changing which argument is found.
ArgumentLayout layoutOf(const CallPlan& plan) {
  const int top = plan.arguments.count - 1;
  switch (plan.command->shape) {
    case CommandShape::Image: return ArgumentLayout{top, -1, -1, -1};
    case CommandShape::ImageAngle: return ArgumentLayout{top - 1, top, -1, -1};
    case CommandShape::ImageSize: {
      // A quality lies on top unless the top value is a number.
      const bool quality = top >= 0 && !plan.arguments.values[top].numeric;
      // With a value, the image, width, height and a text, top is 4 and the height is at 3, the
      // width at 2 and the source at 1. A nil on top counts as a quality too, being no number.
      // With a single number the width is at -1 and the source at -2, which argumentAt refuses.
      const int height = quality ? top - 1 : top;
      return ArgumentLayout{height - 2, -1, height - 1, height};
    }
  }
  return ArgumentLayout{-1, -1, -1, -1};
}

Outcome expectedOutcome(const CallPlan& plan) {
  const CommandInfo& command = *plan.command;
  const ArgumentLayout layout = layoutOf(plan);
  // The sizes come first because they decide before the image does: a released image with a width
  // of 7 is expected to give Fail, not False.
  if (command.shape == CommandShape::ImageSize &&
      !sizeAccepted(argumentAt(plan, layout.width).integer,
                    argumentAt(plan, layout.height).integer))
    return Outcome::Fail;
  const ImageFacts& source = argumentAt(plan, layout.source).facts;
  // The image was pushed without a bitmap, so there is nothing to work on.
  if (source.bitmap == nullptr) return Outcome::False;
  if (command.shape == CommandShape::ImageAngle &&
      !std::isfinite(argumentAt(plan, layout.angle).number))
    return Outcome::False;
  // Only commands with a conversion are limited to certain source types; the others go on to Ok.
  if (command.conversion != nullptr && !convertible(source.type)) return Outcome::False;
  return Outcome::Ok;
}

int noteCount(lua_State* L) {
  lua_getglobal(L, "notes");
  const int count = static_cast<int>(lua_objlen(L, -1));
  lua_settop(L, -2);
  return count;
}

Outcome notedOutcome(lua_State* L, const CommandInfo& command, int notesBefore) {
  char ok[64], fail[64], noImage[64], outOfMemory[64];
  std::snprintf(ok, sizeof ok, "%s:OK", command.name);
  std::snprintf(fail, sizeof fail, "%s:FAIL", command.name);
  std::snprintf(noImage, sizeof noImage, "%s:FALSE", command.name);
  // The notification of a failed copy starts with the conversion's name, not the command's. It is
  // compared below only for commands that have a conversion.
  std::snprintf(outOfMemory, sizeof outOfMemory, "%s:FAIL - Memory full",
                command.conversion != nullptr ? command.conversion : "");
  lua_getglobal(L, "notes");
  // With 5 notes before the call and 7 now, 2 were sent, and entries 6 and 7 are read.
  const int sent = static_cast<int>(lua_objlen(L, -1)) - notesBefore;
  const char* texts[2] = {"", ""};
  for (int i = 0; i < sent && i < 2; ++i) {
    // The notes table is on top for the first text and one lower for the second, as each text read
    // stays on the stack.
    lua_rawgeti(L, -1 - i, notesBefore + 1 + i);
    texts[i] = lua_tostring(L, -1);  // the notes table holds the texts alive
  }
  // Pops the table and the one or two texts: with two texts the index is -4, which removes three
  // values.
  lua_settop(L, -2 - (sent < 2 ? sent : 2));
  if (sent == 0) return Outcome::Raised;
  if (sent == 1 && std::strcmp(texts[0], ok) == 0) return Outcome::Ok;
  if (sent == 1 && std::strcmp(texts[0], noImage) == 0) return Outcome::False;
  if (sent == 1 && std::strcmp(texts[0], fail) == 0) return Outcome::Fail;
  // A failed copy is the one case of two notifications, and their order matters: the memory
  // message first, then the command's own FALSE.
  if (sent == 2 && command.conversion != nullptr && std::strcmp(texts[0], outOfMemory) == 0 &&
      std::strcmp(texts[1], noImage) == 0)
    return Outcome::False;
  fuzz::check(false, "%s sent %d notifications, the first \"%s\"", command.name, sent, texts[0]);
  return Outcome::Raised;
}

void checkMadeImage(lua_State* L, const CallPlan& plan, int index) {
  const CommandInfo& command = *plan.command;
  // The type is tested before the userdata is read as an LBitmap, and its bitmap before it is
  // dereferenced.
  fuzz::check(isImageValue(L, index), "%s returned a %s, not an image", command.name,
              luaL_typename(L, index));
  const auto* record = static_cast<const LBitmap*>(lua_touserdata(L, index));
  fuzz::check(record->bitmap != nullptr, "%s returned an image without a bitmap", command.name);
  const BitmapBuffer& made = *record->bitmap;
  checkWellFormed(made);
  for (int i = 0; i < plan.arguments.count; ++i) {
    const NotedValue& argument = plan.arguments.values[i];
    // Only pooled images are compared, since they are sure to be alive. Another argument may have
    // been collected during the call and its address reused for the new image. Record and bitmap
    // are both compared, because a new record could still share the bitmap of its source.
    if (argument.pooled)
      fuzz::check(argument.record != record && argument.facts.bitmap != &made,
                  "%s returned its argument's image instead of a new one", command.name);
  }
  // A madeType of 0 means that the command has no fixed result type.
  if (command.madeType != 0)
    fuzz::check(made.imageType == command.madeType, "%s made an image of type %d", command.name,
                made.imageType);
  const ArgumentLayout layout = layoutOf(plan);
  const NotedValue& sourceValue = argumentAt(plan, layout.source);
  // The facts of a value that is no image are all zero, so this must hold before they are used as
  // the source.
  fuzz::check(sourceValue.image, "%s made an image from a %s argument", command.name,
              sourceValue.numeric ? "numeric" : "non-image");
  const ImageFacts& source = sourceValue.facts;
  switch (command.shape) {
    case CommandShape::ImageAngle:
      checkTurned(plan, made, source, argumentAt(plan, layout.angle).number);
      break;
    case CommandShape::ImageSize: checkResized(plan, made, source, layout); break;
    case CommandShape::Image:
      checkSameSize(plan, made, source);
      if (command.mirror) checkSameType(plan, made, source);
      // An image that was indexed already is left out, so its indices are not checked against its
      // palette.
      if (command.madeType == kBitmapIndexed && source.type != kBitmapIndexed)
        checkIndicesInPalette(made);
      break;
  }
}

void checkArgumentsUnchanged(const CallPlan& plan) {
  for (int i = 0; i < plan.arguments.count; ++i) {
    const NotedValue& argument = plan.arguments.values[i];
    // The record is read again here, which is valid only while the image lives; the pool
    // guarantees that for pooled ones alone.
    if (argument.image && argument.pooled)
      fuzz::check(sameFacts(factsOf(*argument.record), argument.facts),
                  "%s changed its argument image at position %d", plan.command->name, i);
  }
}
