#pragma once

// Notifications to the running script: each outcome of a command is sent to the
// script's global CallBack as a text such as "Rotate:OK". Texts are assembled in
// fixed buffers on the stack with bounded copies; nothing is allocated for them.

#include <cstddef>

struct lua_State;

// Capacity of every text buffer, terminating NUL included.
constexpr std::size_t kTextBufferSize = 2000;
using TextBuffer = char[kTextBufferSize];

// Appends `text` to the NUL-terminated string in `buffer`, keeping room for the
// NUL; what does not fit is dropped. Returns the length the whole concatenation
// would have, so a result of kTextBufferSize or more means `text` was cut. A
// buffer whose kTextBufferSize bytes hold no NUL is left untouched.
std::size_t appendBounded(TextBuffer& buffer, const char* text);

// Runs the script text CallBack('<text>') in `L` and restores the stack height.
// A text too long for the buffer is reported ("String too long") and not
// delivered; a missing or failing CallBack loses the notification silently.
// Never raises a Lua error.
void notifyScript(lua_State* L, const char* text);

// Send "<name>:OK", "<name>:FAIL", "<name>:FALSE" and "<name>:FAIL - Memory full".
void notifyOk(const char* name, lua_State* L);
void notifyFail(const char* name, lua_State* L);
void notifyFalse(const char* name, lua_State* L);
void notifyOutOfMemory(const char* name, lua_State* L);
