# Builds the project as 32-bit x86 Linux code on an x86-64 Debian machine,
# against Debian's :i386 development packages (`scripts/bootstrap i386`
# installs them). The programs it builds run natively there.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
foreach(kind C CXX EXE_LINKER SHARED_LINKER MODULE_LINKER)
  set(CMAKE_${kind}_FLAGS_INIT "-m32")
endforeach()
# Libraries, CMake packages and pkg-config files of the i386 packages only.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
