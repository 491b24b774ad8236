# Cross-builds 32-bit Windows code with Debian's mingw-w64 (the POSIX-thread
# compilers, whose libstdc++ has std::mutex and std::thread). Programs run
# under wine through wine-run. RAV_WINDOWS_DEPENDENCIES names the prefix of
# the cross-built Lua, log4cplus, libpng and libjpeg-turbo
# (scripts/windows-dependencies prints it); libraries and packages are found
# there and in mingw's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(RAV_WINDOWS_DEPENDENCIES "" CACHE PATH
  "Prefix of the cross-built Windows Lua, log4cplus, libpng and libjpeg-turbo")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAV_WINDOWS_DEPENDENCIES)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${RAV_WINDOWS_DEPENDENCIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
