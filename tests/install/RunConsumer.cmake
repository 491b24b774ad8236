# Script mode: install, then build the consumer against the prefix twice, with
# find_package and with pkg-config, and run both builds.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

# The consumer is built as the library was: for the same machine (the
# toolchain file and its flags, e.g. a 32-bit build) and, when the library is
# instrumented, instrumented too.
set(flags "${CXX_FLAGS}")
if(SANITIZE)
  string(APPEND flags " -fsanitize=${SANITIZE}")
endif()
set(toolchain)
if(TOOLCHAIN)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
if(WINDOWS_DEPENDENCIES)
  list(APPEND toolchain -DRAV_WINDOWS_DEPENDENCIES=${WINDOWS_DEPENDENCIES})
endif()

file(REMOVE_RECURSE ${PREFIX} ${CONSUMER_BUILD})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${CONSUMER_BUILD} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${PREFIX} -Drav_Transform_DIR=${PREFIX}/lib/cmake/rav_Transform
    "-DCMAKE_CXX_FLAGS=${flags}" ${toolchain})
run(${CMAKE_COMMAND} --build ${CONSUMER_BUILD})
# A cross-built consumer runs under the build's emulator, finding the library
# in the prefix.
set(ENV{RAV_WINEPATH} ${PREFIX}/bin)
run(${EMULATOR} ${CONSUMER_BUILD}/consumer${EXECUTABLE_SUFFIX})
if(NOT WITH_PKG_CONFIG)
  return()
endif()

# The same program through the pkg-config file, with nothing but its flags.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs rav_Transform
  OUTPUT_VARIABLE pkg_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find rav_Transform in ${PREFIX}")
endif()
separate_arguments(pkg_flags UNIX_COMMAND "${pkg_flags}")
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} -std=c++17 ${flags} ${CONSUMER_SOURCE}/main.cpp ${pkg_flags}
    -Wl,-rpath,${PREFIX}/lib -o ${CONSUMER_BUILD}/pkg-config-consumer)
run(${CONSUMER_BUILD}/pkg-config-consumer)
