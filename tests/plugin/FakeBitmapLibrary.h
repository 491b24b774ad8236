#pragma once

// A bitmap library for the plug-in's tests, linked in place of the engine's: it
// implements the declarations of BitmapLibrary.h without pixels, records every
// transformation call with its arguments, and fails on demand.

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapLibrary.h"

namespace fake_bitmap {

// One transformation call as the library received it. The progress record is
// copied field by field while the call runs (it lives on the caller's stack).
struct Call {
  std::string function;
  const BitmapBuffer* source = nullptr;
  double angle = 0;  // CreateRotated
  // CreateResized
  uint32_t width = 0;
  uint32_t height = 0;
  bbTransformations::resizeType type = bbTransformations::resizeNearest;
  bool antialias = false;
  bool keepAspectRatio = false;
  bool hasProgress = false;
  progress_callback progress{};
  std::string progressName;  // the text progress.name pointed to
  BitmapBuffer* result = nullptr;
};

// The auxiliary word of every image a transformation answers.
constexpr uint32_t kResultAux = 0xFA4E;

// What the copying constructor throws on demand.
enum class Throw { nothing, badAlloc, otherType };
// The exception of Throw::otherType: no std::exception.
struct NotAStandardException {
  int code;
};

struct Library {
  std::vector<Call> calls;
  // Transformations answer null (they always do for a null source).
  bool answerNull = false;
  // The class's allocation yields null.
  bool failAllocation = false;
  // The copying constructor throws, once it has started.
  Throw copyThrows = Throw::nothing;
  // Runs of the copying constructor.
  int copiesStarted = 0;
  // Blocks taken from the class's allocation and not yet given back.
  int liveBlocks = 0;
};

// The library's state; reset() restores the defaults and forgets the calls.
Library& library();
void reset();

}  // namespace fake_bitmap
