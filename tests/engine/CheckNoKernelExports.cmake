# Fails when LIBRARY exports any symbol of the CImageTransform class. With
# OBJDUMP given, LIBRARY is a DLL and its export table is read (mangled names,
# which hold the class and function names too).
if(DEFINED OBJDUMP)
  set(command ${OBJDUMP} -p ${LIBRARY})
else()
  set(command nm -D -C --defined-only ${LIBRARY})
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "failed: ${command}")
endif()
if(NOT symbols MATCHES "bbTransformations(::|[0-9]+)CreateRotated")
  message(FATAL_ERROR "${LIBRARY} does not export the transformations")
endif()
if(symbols MATCHES "CImageTransform")
  message(FATAL_ERROR "${LIBRARY} exports CImageTransform:\n${symbols}")
endif()
