#pragma once

// A real Lua state with the plug-in registered, the host's "LBitmap" metatable
// (whose __gc releases the image), a CallBack that records every notification
// in the global table `notes`, the fake bitmap library reset, and the engine
// logger captured at every level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBitmapLibrary.h"
#include "LBitmap"
#include "LogCapture.h"

// The host's side of the state, without the plug-in: the standard libraries
// and, as asked, the image metatable and the recording CallBack.
lua_State* newHostState(bool withImageType, bool withCallBack);

// Success when `error` is the Lua library's argument error and contains
// `part`, or, for an empty `part`, when there is no error at all.
::testing::AssertionResult isArgumentError(const std::string& error, const char* part);

class PluginTest : public ::testing::Test {
 protected:
  PluginTest();
  ~PluginTest() override;

  // A new image of the host's type on top of the stack; returns its bitmap.
  BitmapBuffer* pushImage(uint32_t width = 4, uint32_t height = 3, int32_t type = kBitmapRGB);
  // The same, stored in the global `name`.
  BitmapBuffer* globalImage(const char* name, uint32_t width = 4, uint32_t height = 3,
                            int32_t type = kBitmapRGB);
  // An image of the host's type whose record holds no bitmap, stored in the
  // global `name` (the host's own images never look like this).
  void globalRecordWithoutBitmap(const char* name);

  // Runs `script`; returns its error message, or "" when it ran through. Its
  // results stay on the stack.
  std::string run(const std::string& script);

  // Runs the expression `call` as run() does, through a Lua function rather
  // than as a tail call, so that an error names the command under LuaJIT too.
  std::string runCall(const std::string& call);

  // The notifications received so far.
  std::vector<std::string> notes();
  // The record of the image at `index`, or null when that is no userdata.
  const LBitmap* imageAt(int index);

  lua_State* L;
  LogCapture log{log4cplus::ALL_LOG_LEVEL};
};
