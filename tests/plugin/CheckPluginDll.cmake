# Fails unless LIBRARY (rav_Transform.dll) takes the Lua API from lua51.dll,
# the name that PUC Lua's and LuaJIT's Windows builds share, and from no other
# Lua library. OBJDUMP reads its import table.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "failed: ${OBJDUMP} -p ${LIBRARY}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imported "${table}")
if(NOT imported MATCHES "DLL Name: lua51.dll")
  message(FATAL_ERROR "${LIBRARY} does not import lua51.dll:\n${imported}")
endif()
foreach(library IN LISTS imported)
  if(library MATCHES "lua" AND NOT library STREQUAL "DLL Name: lua51.dll")
    message(FATAL_ERROR "${LIBRARY} imports another Lua library: ${library}")
  endif()
endforeach()
