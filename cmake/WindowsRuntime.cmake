# Everything the Windows programs and DLLs need lies beside them in bin/, so
# that the folder runs as it is on a Windows machine: the cross-built
# dependencies' DLLs and lua.exe, and the compiler's runtime DLLs. The runtime
# is shared, not linked statically into each DLL: the DLLs pass C++ objects
# (strings, log4cplus loggers) to each other, which needs one C++ runtime and
# one heap behind them all.
if(NOT RAV_WINDOWS_DEPENDENCIES)
  message(FATAL_ERROR "RAV_WINDOWS_DEPENDENCIES is not set: the prefix that "
    "scripts/windows-dependencies prints")
endif()
file(GLOB dependency_files
  ${RAV_WINDOWS_DEPENDENCIES}/bin/*.dll ${RAV_WINDOWS_DEPENDENCIES}/bin/lua.exe)
set(runtime_files)
foreach(dll IN ITEMS libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the compiler's runtime ${dll} is not found")
  endif()
  list(APPEND runtime_files ${path})
endforeach()
add_custom_target(rav_windows_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dependency_files} ${runtime_files}
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMENT "Placing the Windows runtime beside the programs")
if(RAV_TRANSFORM_INSTALL)
  install(PROGRAMS ${dependency_files} ${runtime_files} DESTINATION bin)
endif()
