# Fails when LIBRARY exports any symbol of the CImageTransform class.
execute_process(COMMAND nm -D -C --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
if(NOT symbols MATCHES "bbTransformations::CreateRotated")
  message(FATAL_ERROR "${LIBRARY} does not export the transformations")
endif()
if(symbols MATCHES "CImageTransform")
  message(FATAL_ERROR "${LIBRARY} exports CImageTransform:\n${symbols}")
endif()
