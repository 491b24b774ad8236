-- The engine module and the Transform plug-in as a rock, built by the
-- project's CMake in Release and installed with the libraries they load into
-- the tree's library folder, where each finds the others beside itself.
-- From the project's folder, with nothing fetched:
--   luarocks --lua-version 5.1 make --tree DIR
-- One tree serves PUC Lua 5.1 and LuaJIT, which share the module ABI.
rockspec_format = "3.0"
package = "rav_transform"
version = "1.0.0-1"
source = {
   -- Built from the checkout by `luarocks make`; never downloaded.
   url = "file://.",
}
description = {
   summary = "The Transform image plug-in and the engine Lua module",
   detailed = [[
The Lua module "engine" (images loaded from and saved to PNG files) and the
Transform plug-in, which engine.load_plugin() finds beside it and which
registers the commands Rotate, VerticalFlip, HorizontalFlip, ToRGB, ToIndexed,
ToGray, ToBW and Resize.
]],
}
supported_platforms = { "linux" }
dependencies = {
   "lua >= 5.1, < 5.2",
}
build = {
   type = "cmake",
   variables = {
      CMAKE_BUILD_TYPE = "Release",
      CMAKE_INSTALL_PREFIX = "$(PREFIX)",
      RAV_TRANSFORM_LUA_LIBDIR = "$(LIBDIR)",
      RAV_TRANSFORM_TESTS = "OFF",
      RAV_TRANSFORM_BENCHMARKS = "OFF",
      RAV_TRANSFORM_FUZZ = "OFF",
      LUA_INCLUDE_DIR = "$(LUA_INCDIR)",
   },
}
