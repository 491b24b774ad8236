# rav_export_only(<target> <version script>): on ELF platforms, the shared
# library exports exactly what the script names; elsewhere the export macro
# alone decides.
function(rav_export_only target script)
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()
