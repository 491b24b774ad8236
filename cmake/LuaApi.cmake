# The Lua 5.1 API, as the plug-in, the engine module and the host use it.
#   rav_lua_runtime  the Lua library itself, for programs that make Lua states
#   rav_lua_module   what a Lua C module links: the headers alone on ELF
#                    systems, where the API resolves from the process that
#                    loads the module (PUC Lua 5.1 or LuaJIT); on Windows also
#                    the Lua DLL, lua51.dll, which a module must name and whose
#                    name both PUC Lua's and LuaJIT's Windows builds use
find_package(Lua51 REQUIRED)

add_library(rav_lua_runtime INTERFACE)
target_include_directories(rav_lua_runtime SYSTEM INTERFACE ${LUA_INCLUDE_DIR})
target_link_libraries(rav_lua_runtime INTERFACE ${LUA_LIBRARIES})

add_library(rav_lua_module INTERFACE)
target_include_directories(rav_lua_module SYSTEM INTERFACE ${LUA_INCLUDE_DIR})
if(WIN32)
  target_link_libraries(rav_lua_module INTERFACE rav_lua_runtime)
endif()
