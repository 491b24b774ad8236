// The plug-in's eight commands through a real Lua state. Each input is a
// sequence of steps: command calls (well-formed or on random argument stacks),
// images made, changed and released, CallBacks chosen. Every call is made with
// lua_pcall and checked: the stack holds exactly its results or a Lua argument
// error, the notifications match the results, a new image is well-formed and
// consistent with its arguments, and the argument images are unchanged; after
// every step the state still runs code. See FuzzLimits.h for what one input
// may ask.

#include <cstddef>
#include <cstdint>
#include <lua.hpp>

#include "CallbackChoice.h"
#include "CommandCalls.h"
#include "FuzzCheck.h"
#include "FuzzSession.h"
#include "FuzzState.h"
#include "LuaCalls.h"
#include "PoolImages.h"

namespace {

// Fails unless the stack is empty and a trivial Lua call returns its answer.
void checkStateRuns(lua_State* L) {
  fuzz::check(lua_gettop(L) == 0, "a step left %d values on the stack", lua_gettop(L));
  lua_getglobal(L, "probe");
  lua_pushinteger(L, 41);
  fuzz::check(callProtected(L, 1, 1) && lua_tointeger(L, -1) == 42,
              "the state no longer runs a trivial call");
  lua_settop(L, 0);
}

// One step, run by lua_cpcall with the session as its light userdata.
int runStep(lua_State* L) {
  FuzzSession& session = *static_cast<FuzzSession*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  switch (session.input.below(16)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: callCommand(L, session); break;
    case 7:
    case 8: addPoolImage(L, session); break;
    case 9: chooseCallback(L, session); break;
    case 10: chooseReentry(L, session); break;
    case 11: setPoolPixel(L, session); break;
    case 12: setPoolPaletteEntry(L, session); break;
    case 13: setPoolAux(L, session); break;
    case 14: releasePoolImage(L, session); break;
    default: lua_gc(L, LUA_GCCOLLECT, 0); break;
  }
  if (++session.steps % kStepsPerCollection == 0) lua_gc(L, LUA_GCCOLLECT, 0);
  checkStateRuns(L);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  keepEngineModuleLoaded();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzSession session{FuzzInput(data, size)};
  lua_State* L = openFuzzState();
  while (session.steps < kMaxSteps && !session.input.exhausted()) {
    const int status = lua_cpcall(L, runStep, &session);
    fuzz::check(status == 0, "a step raised %s",
                lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : luaL_typename(L, -1));
  }
  lua_close(L);
  return 0;
}
