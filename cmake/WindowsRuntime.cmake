# Everything the Windows programs and DLLs need lies beside them in bin/, so
# that the folder runs as it is on a Windows machine: the cross-built
# dependencies' DLLs and lua.exe, and the compiler's runtime DLLs. The runtime
# is shared, not linked statically into each DLL: the DLLs pass C++ objects
# (strings, log4cplus loggers) to each other, which needs one C++ runtime and
# one heap behind them all. LuaJIT's luajit.exe and its own lua51.dll lie in
# bin/luajit/, apart from PUC Lua's lua51.dll.
if(NOT RAV_WINDOWS_DEPENDENCIES)
  message(FATAL_ERROR "RAV_WINDOWS_DEPENDENCIES is not set: the prefix that "
    "scripts/windows-dependencies prints")
endif()
if(NOT EXISTS ${RAV_WINDOWS_DEPENDENCIES}/luajit/luajit.exe)
  message(FATAL_ERROR "${RAV_WINDOWS_DEPENDENCIES} has no luajit/luajit.exe: "
    "run scripts/windows-dependencies again")
endif()
file(GLOB dependency_files
  ${RAV_WINDOWS_DEPENDENCIES}/bin/*.dll ${RAV_WINDOWS_DEPENDENCIES}/bin/lua.exe)
file(GLOB luajit_files ${RAV_WINDOWS_DEPENDENCIES}/luajit/*)
set(runtime_files)
foreach(dll IN ITEMS libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the compiler's runtime ${dll} is not found")
  endif()
  list(APPEND runtime_files ${path})
endforeach()

# Release builds ship without symbol tables and debug sections (the
# compiler's libstdc++-6.dll alone carries 19 MB of them): our own programs
# and DLLs are linked with -s, the copied ones are stripped on the way. A
# DLL's exports are in its export table, not in the symbol table. Other builds
# keep everything for the tests' reports and debuggers.
add_link_options($<$<CONFIG:Release>:-s>)
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "no strip program for the Windows Release folder")
endif()
set(release $<CONFIG:Release>)
# Places each file after FOLDER in FOLDER, stripped in Release; sets VARIABLE
# to the placed files.
function(rav_place_windows_files variable folder)
  set(placed_files)
  foreach(source IN LISTS ARGN)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${folder}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND "$<IF:${release},${CMAKE_STRIP};--strip-all,${CMAKE_COMMAND};-E;copy>"
        ${source} "$<${release}:-o>" ${folder}/${name}
      DEPENDS ${source}
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND placed_files ${folder}/${name})
  endforeach()
  set(${variable} ${placed_files} PARENT_SCOPE)
endfunction()
rav_place_windows_files(placed_files ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  ${dependency_files} ${runtime_files})
rav_place_windows_files(placed_luajit_files ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/luajit
  ${luajit_files})
add_custom_target(rav_windows_runtime ALL DEPENDS ${placed_files} ${placed_luajit_files}
  COMMENT "Placing the Windows runtime beside the programs")
if(RAV_TRANSFORM_INSTALL)
  install(PROGRAMS ${placed_files} DESTINATION bin)
  install(PROGRAMS ${placed_luajit_files} DESTINATION bin/luajit)
endif()
