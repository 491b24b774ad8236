#pragma once

// What the fuzzer checks after each command call.

#include "CallArguments.h"
#include "Commands.h"

struct lua_State;

// How a call ended, named after the notification that tells it.
enum class Outcome {
  Ok,      // a new image, the one result
  False,   // no image made
  Fail,    // an argument refused by the plug-in itself
  Raised,  // a Lua argument error
};

const char* outcomeName(Outcome outcome);

struct CallPlan {
  const CommandInfo* command;
  // The image and the further arguments that the command's shape asks for,
  // each of the right kind (a number for an angle or size, a text or nil for
  // a quality), possibly above some value that plays no part.
  bool wellFormed;
  CallArguments arguments;
};

// Where the command finds its arguments among them, reading from the top down
// as every command does; -1 where there are too few.
struct ArgumentLayout {
  int source;
  int angle;
  int width;
  int height;
};

ArgumentLayout layoutOf(const CallPlan& plan);

// The outcome of a well-formed call, as the command and the bitmap library
// document it.
Outcome expectedOutcome(const CallPlan& plan);

// The number of notifications the recording CallBacks have kept so far.
int noteCount(lua_State* L);

// The outcome that the notifications kept after the first `notesBefore` name.
// Fails on a sequence that no call sends: a call that returns sends exactly
// one notification of its own (a failed copy one more before it), a call that
// raises sends none.
Outcome notedOutcome(lua_State* L, const CommandInfo& command, int notesBefore);

// Fails unless the value at `index` (absolute) is a new, well-formed image as
// the command makes it from its arguments.
void checkMadeImage(lua_State* L, const CallPlan& plan, int index);

// Fails unless every image argument that the pool holds is as it was before
// the call: commands never change or release their source.
void checkArgumentsUnchanged(const CallPlan& plan);
