#pragma once

// The arguments of one command call, noted as the fuzzer pushes them so that
// the call's outcome can be checked against them afterwards.

#include <lua.hpp>

#include "Commands.h"
#include "FuzzLimits.h"
#include "ImageFacts.h"

// Random arguments, or a well-formed call: a value below the image, the image,
// width, height and quality.
constexpr int kMaxArguments = kMaxRandomArguments > 5 ? kMaxRandomArguments : 5;

struct NotedValue {
  bool image;   // an LBitmap value
  bool pooled;  // held by the pool as well, so alive after the call
  const LBitmap* record;
  ImageFacts facts;  // of the image when it was pushed
  bool numeric;      // a number or a numeric string
  lua_Number number;
  lua_Integer integer;  // as luaL_checkinteger reads it
};

struct CallArguments {
  int count;
  NotedValue values[kMaxArguments];
};

// Notes the value on top of the stack as the next argument and returns its
// position (0 for the first).
int noteArgument(lua_State* L, CallArguments& arguments, bool pooled);

// An estimate of the pixel work of calling `command` with `arguments`: for
// each image the square of its width plus height (the most that the canvas of
// a free rotation can cover), and for Resize the largest size it could accept
// from two of the numbers among the arguments.
int64_t workOf(const CommandInfo& command, const CallArguments& arguments);
