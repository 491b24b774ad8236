#include "CommandCalls.h"

#include <cstring>
#include <lua.hpp>

#include "ArgumentValues.h"
#include "CallChecks.h"
#include "FuzzCheck.h"
#include "FuzzSession.h"
#include "PoolImages.h"

namespace {

// An image, then what the command's shape asks for; now and then a value
// below the image, which plays no part.
void pushWellFormedArguments(lua_State* L, FuzzSession& session, CallPlan& plan) {
  CallArguments& arguments = plan.arguments;
  if (session.input.below(4) == 0) noteArgument(L, arguments, pushAnyValue(L, session, false));
  const int image = noteArgument(L, arguments, pushImageArgument(L, session));
  switch (plan.command->shape) {
    case CommandShape::Image: break;
    case CommandShape::ImageAngle: noteArgument(L, arguments, pushAngle(L, session)); break;
    case CommandShape::ImageSize:
      noteArgument(L, arguments, pushSize(L, session));
      noteArgument(L, arguments, pushSize(L, session));
      switch (session.input.below(3)) {
        case 0: break;
        case 1:
          lua_pushnil(L);
          noteArgument(L, arguments, false);
          break;
        default: noteArgument(L, arguments, pushQualityText(L, session)); break;
      }
      break;
  }
  // engine.new refused the new image: then the call is just one more random one.
  plan.wellFormed = arguments.values[image].image;
}

void pushRandomArguments(lua_State* L, FuzzSession& session, CallPlan& plan) {
  const uint32_t count = session.input.below(kMaxRandomArguments + 1);
  for (uint32_t i = 0; i < count; ++i)
    noteArgument(L, plan.arguments, pushAnyValue(L, session, false));
}

// The outcome as the results show it (a call with no result is counted
// False, whether it failed or made no image), after checking that the stack
// holds exactly the results or the error message above `base`.
Outcome endedWith(lua_State* L, const CallPlan& plan, int base, int status) {
  const char* name = plan.command->name;
  if (status != 0) {
    fuzz::check(status == LUA_ERRRUN, "%s ended with status %d", name, status);
    fuzz::check(lua_gettop(L) == base + 1, "%s raised and left %d values", name,
                lua_gettop(L) - base);
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    fuzz::check(message != nullptr && std::strstr(message, "bad argument") != nullptr,
                "%s raised something other than a Lua argument error: %s", name,
                message != nullptr ? message : luaL_typename(L, -1));
    return Outcome::Raised;
  }
  const int results = lua_gettop(L) - base;
  fuzz::check(results == 0 || results == 1, "%s returned %d results", name, results);
  return results == 1 ? Outcome::Ok : Outcome::False;
}

bool sameEnding(Outcome a, Outcome b) {
  const auto ending = [](Outcome outcome) {
    return outcome == Outcome::Fail ? Outcome::False : outcome;
  };
  return ending(a) == ending(b);
}

}  // namespace

void callCommand(lua_State* L, FuzzSession& session) {
  CallPlan plan{};
  plan.command = &pickCommand(session.input);
  plan.wellFormed = session.input.below(2) == 0;
  const int base = lua_gettop(L);
  lua_getglobal(L, plan.command->name);
  if (plan.wellFormed)
    pushWellFormedArguments(L, session, plan);
  else
    pushRandomArguments(L, session, plan);

  int64_t work = workOf(*plan.command, plan.arguments);
  if (session.callbackReenters) work += kMaxReentryCalls * session.reentryWork;
  if (work > session.workLeft) {
    lua_settop(L, base);
    return;
  }
  session.workLeft -= work;

  const int notesBefore = noteCount(L);
  const int status = lua_pcall(L, plan.arguments.count, LUA_MULTRET, 0);
  const Outcome ended = endedWith(L, plan, base, status);
  const char* name = plan.command->name;
  Outcome outcome = ended;
  if (session.callbackRecords) {
    outcome = notedOutcome(L, *plan.command, notesBefore);
    fuzz::check(sameEnding(outcome, ended), "%s notified %s but ended with %s", name,
                outcomeName(outcome), outcomeName(ended));
  }
  if (plan.wellFormed) {
    const Outcome expected = expectedOutcome(plan);
    fuzz::check(session.callbackRecords ? outcome == expected : sameEnding(expected, ended),
                "a well-formed %s ended with %s, not %s", name, outcomeName(outcome),
                outcomeName(expected));
  }
  // Before the new image may take the place of an argument in the pool.
  checkArgumentsUnchanged(plan);
  if (ended == Outcome::Ok) {
    checkMadeImage(L, plan, base + 1);
    const BitmapBuffer& made = *static_cast<const LBitmap*>(lua_touserdata(L, base + 1))->bitmap;
    if (made.width <= kMaxSide && made.height <= kMaxSide) storeInPool(L, session, base + 1);
  }
  lua_settop(L, base);
}
