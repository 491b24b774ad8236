#include "EngineModuleExport.h"
#include "ImageValue.h"
#include "ModuleFunctions.h"

namespace {

// The module table, in the order the functions are documented.
const luaL_Reg kEngineFunctions[] = {
    {"load_plugin", loadPlugin},
    {"new", newImage},
    {"load", loadImage},
    {"save", saveImage},
    {"info", imageInfo},
    {"get", getPixel},
    {"set", setPixel},
    {"get_palette", getPaletteEntry},
    {"set_palette", setPaletteEntry},
    {"set_aux", setAux},
    {"equal", equalImages},
    {"draw", drawImage},
    {nullptr, nullptr},
};

}  // namespace

// require "engine": registers the "LBitmap" metatable and returns the module
// table (also stored as the global `engine`). May raise a Lua memory error.
extern "C" ENGINE_MODULE_EXPORT int luaopen_engine(lua_State* L) {
  registerImageMetatable(L);
  luaL_register(L, "engine", kEngineFunctions);
  return 1;
}
