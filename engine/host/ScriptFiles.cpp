#include "ScriptFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FileNames.h"

// Every function here is called by Lua or raises through it, so none holds an
// object with a destructor.
namespace {

// What lua_load reads a script file through: the file, and the line end that
// stands in for a skipped first line starting with '#'.
struct ScriptReader {
  std::FILE* file;
  bool lineEndFirst;
  char buffer[LUAL_BUFFERSIZE];
};

const char* readScript(lua_State*, void* data, std::size_t* size) {
  auto* reader = static_cast<ScriptReader*>(data);
  if (reader->lineEndFirst) {
    reader->lineEndFirst = false;
    *size = 1;
    return "\n";
  }
  if (std::feof(reader->file) != 0) return nullptr;
  *size = std::fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
  return *size > 0 ? reader->buffer : nullptr;
}

// Replaces the chunk name at `nameIndex` with luaL_loadfile's message.
int fileError(lua_State* L, const char* what, int nameIndex) {
  const char* reason = std::strerror(errno);
  const char* name = lua_tostring(L, nameIndex) + 1;
  lua_pushfstring(L, "cannot %s %s: %s", what, name, reason);
  lua_remove(L, nameIndex);
  return LUA_ERRFILE;
}

// The results of a failed file operation, as the io and os libraries give
// them: nil, "name: reason" and the error number.
int failedOn(lua_State* L, const char* name) {
  const int error = errno;
  lua_pushnil(L);
  lua_pushfstring(L, "%s: %s", name, std::strerror(error));
  lua_pushinteger(L, error);
  return 3;
}

int succeededOrFailedOn(lua_State* L, bool succeeded, const char* name) {
  if (!succeeded) return failedOn(L, name);
  lua_pushboolean(L, 1);
  return 1;
}

int loadfileFunction(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  if (loadScriptFile(L, name) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int dofileFunction(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  const int before = lua_gettop(L);
  if (loadScriptFile(L, name) != 0) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - before;
}

// A file handle of the io library: the userdata gets this function's
// environment, which is the io library's (it holds the __close that closes
// the handle), and the library's metatable. Null file until opened.
std::FILE** newFileHandle(lua_State* L) {
  auto** handle = static_cast<std::FILE**>(lua_newuserdata(L, sizeof(std::FILE*)));
  *handle = nullptr;
  luaL_getmetatable(L, LUA_FILEHANDLE);
  lua_setmetatable(L, -2);
  return handle;
}

int openFunction(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const char* mode = luaL_optstring(L, 2, "r");
  std::FILE** handle = newFileHandle(L);
  *handle = openNamedFile(name, mode);
  return *handle != nullptr ? 1 : failedOn(L, name);
}

// The file handle for `name` opened in `mode` on top of the stack, or an
// argument error for argument 1. Does not return on failure.
void openOrRaise(lua_State* L, const char* name, const char* mode) {
  std::FILE** handle = newFileHandle(L);
  *handle = openNamedFile(name, mode);
  if (*handle != nullptr) return;
  lua_pushfstring(L, "%s: %s", name, std::strerror(errno));
  luaL_argerror(L, 1, lua_tostring(L, -1));
}

// The iterator of io.lines(name): the next line of the file in upvalue 1 by
// its read method, closing the file after the last one.
int nextLineThenClose(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_getfield(L, -1, "read");
  lua_insert(L, -2);
  lua_call(L, 1, 2);
  if (!lua_isnil(L, -2)) {
    lua_settop(L, -2);
    return 1;
  }
  if (!lua_isnil(L, -1)) return luaL_error(L, "%s", lua_tostring(L, -1));
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_getfield(L, -1, "close");
  lua_insert(L, -2);
  lua_call(L, 1, 0);
  lua_pushnil(L);
  return 1;
}

// io.lines([name]): without a name the library's own (upvalue 1), over the
// default input.
int linesFunction(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    return 1;
  }
  openOrRaise(L, luaL_checkstring(L, 1), "r");
  lua_pushcclosure(L, nextLineThenClose, 1);
  return 1;
}

// io.input([file]) and io.output([file]): a name is opened here, in `mode`,
// and its handle given to the library's own function (upvalue 1).
int redirect(lua_State* L, const char* mode) {
  if (lua_type(L, 1) == LUA_TSTRING) {
    openOrRaise(L, lua_tostring(L, 1), mode);
    lua_replace(L, 1);
  }
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int inputFunction(lua_State* L) {
  return redirect(L, "r");
}

int outputFunction(lua_State* L) {
  return redirect(L, "w");
}

int removeFunction(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  return succeededOrFailedOn(L, removeNamedFile(name) == 0, name);
}

int renameFunction(lua_State* L) {
  const char* from = luaL_checkstring(L, 1);
  const char* to = luaL_checkstring(L, 2);
  return succeededOrFailedOn(L, renameNamedFile(from, to) == 0, from);
}

// Sets field `name` of the table on top to `function`, with the library's
// own function of that name as its upvalue and the own function's
// environment as its environment.
void replace(lua_State* L, const char* name, lua_CFunction function) {
  lua_getfield(L, -1, name);
  lua_pushvalue(L, -1);
  lua_pushcclosure(L, function, 1);
  lua_getfenv(L, -2);
  lua_setfenv(L, -2);
  lua_setfield(L, -3, name);
  lua_settop(L, -2);
}

}  // namespace

int loadScriptFile(lua_State* L, const char* name) {
  const int nameIndex = lua_gettop(L) + 1;
  ScriptReader reader{};
  if (name == nullptr) {
    lua_pushliteral(L, "=stdin");
    reader.file = stdin;
  } else {
    lua_pushfstring(L, "@%s", name);
    reader.file = openNamedFile(name, "r");
    if (reader.file == nullptr) return fileError(L, "open", nameIndex);
  }
  int first = std::getc(reader.file);
  if (first == '#') {
    reader.lineEndFirst = true;
    while ((first = std::getc(reader.file)) != EOF && first != '\n') {
    }
    if (first == '\n') first = std::getc(reader.file);
  }
  // A precompiled chunk is read again in binary mode, from its start.
  if (first == LUA_SIGNATURE[0] && name != nullptr) {
    std::fclose(reader.file);
    reader.file = openNamedFile(name, "rb");
    if (reader.file == nullptr) return fileError(L, "reopen", nameIndex);
    while ((first = std::getc(reader.file)) != EOF && first != LUA_SIGNATURE[0]) {
    }
    reader.lineEndFirst = false;
  }
  std::ungetc(first, reader.file);
  const int status = lua_load(L, readScript, &reader, lua_tostring(L, -1));
  const bool readFailed = std::ferror(reader.file) != 0;
  if (name != nullptr) std::fclose(reader.file);
  if (readFailed) {
    lua_settop(L, nameIndex);
    return fileError(L, "read", nameIndex);
  }
  lua_remove(L, nameIndex);
  return status;
}

void nameScriptFilesAsTheEngine(lua_State* L) {
  const struct {
    const char* library;
    const char* name;
    lua_CFunction function;
  } kReplacements[] = {
      {"_G", "dofile", dofileFunction}, {"_G", "loadfile", loadfileFunction},
      {"io", "open", openFunction},     {"io", "lines", linesFunction},
      {"io", "input", inputFunction},   {"io", "output", outputFunction},
      {"os", "remove", removeFunction}, {"os", "rename", renameFunction},
  };
  for (const auto& replacement : kReplacements) {
    lua_getfield(L, LUA_GLOBALSINDEX, replacement.library);
    replace(L, replacement.name, replacement.function);
    lua_settop(L, -2);
  }
}
