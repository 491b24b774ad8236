# Fails unless LIBRARY (rav_Transform) links no Lua library, finds its own
# libraries relative to itself, exports register_in_engine under its plain C
# name, and keeps the plug-in's internals hidden.
function(read_tool output)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

read_tool(dynamic readelf -d ${LIBRARY})
if(dynamic MATCHES "lua")
  message(FATAL_ERROR "${LIBRARY} links a Lua library:\n${dynamic}")
endif()
if(NOT dynamic MATCHES "RUNPATH[^\n]*\\[\\$ORIGIN\\]")
  message(FATAL_ERROR "${LIBRARY} does not search $ORIGIN alone:\n${dynamic}")
endif()

read_tool(defined nm -D --defined-only ${LIBRARY})
if(NOT defined MATCHES " T register_in_engine\n")
  message(FATAL_ERROR "${LIBRARY} does not export register_in_engine:\n${defined}")
endif()
read_tool(demangled nm -D -C --defined-only ${LIBRARY})
# Every plug-in function but the entry takes a lua_State or is one of these.
foreach(internal "lua_State" "appendBounded" "reportError" "progressOf" "LBitmap"
    "resizeTypeOf" "clampedSize" "sizeRefusal")
  string(FIND "${demangled}" "${internal}" position)
  if(NOT position EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} exports ${internal}:\n${demangled}")
  endif()
endforeach()

# Exactly the entry and the three exported classes (with their vtables and
# type information) leave the library.
string(REGEX MATCHALL "[^\n]+" symbols "${demangled}")
foreach(symbol IN LISTS symbols)
  if(symbol MATCHES "^[0-9a-f]+ [A-Z] (.*)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^(register_in_engine$|((vtable|typeinfo|typeinfo name) for )?(CImageTransform|CColorMath|CImageConvertor)(::|$))")
      message(FATAL_ERROR "${LIBRARY} exports ${name}, which is not part of its interface")
    endif()
  endif()
endforeach()

read_tool(undefined nm -D --undefined-only ${LIBRARY})
if(NOT undefined MATCHES "U lua_pcall\n")
  message(FATAL_ERROR "${LIBRARY} should leave the Lua API to its host:\n${undefined}")
endif()
