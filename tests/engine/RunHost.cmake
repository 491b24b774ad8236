# Runs engine-host once and checks its exit status and output, read with the
# platform's line ends as \n.
#   HOST     the program           ARGS   its arguments, separated by |
#   EMULATOR what runs HOST (optional: a cross-built host's emulator)
#   WORK     working folder        INPUT  file for standard input (optional)
#   EXIT     expected exit status
#   STDOUT / STDERR    regular expressions the streams must match (optional)
#   STDOUT_IS          the exact standard output (optional)
#   STDERR_EMPTY       standard error must stay empty
#   FILE / FILE_MATCHES  a file (removed first) that must exist afterwards and match
string(REPLACE "|" ";" arguments "${ARGS}")
if(DEFINED FILE)
  file(REMOVE "${FILE}")
endif()
set(input)
if(INPUT)
  set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${EMULATOR} ${HOST} ${arguments}
  WORKING_DIRECTORY ${WORK}
  ${input}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(report "engine-host ${arguments}\nexit status ${status}\n--- stdout:\n${out}--- stderr:\n${err}---")

if(NOT status STREQUAL "${EXIT}")
  message(FATAL_ERROR "expected exit status ${EXIT}\n${report}")
endif()
if(DEFINED STDOUT_IS AND NOT out STREQUAL "${STDOUT_IS}")
  message(FATAL_ERROR "standard output is not:\n${STDOUT_IS}\n${report}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "standard output does not match ${STDOUT}\n${report}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "standard error does not match ${STDERR}\n${report}")
endif()
if(STDERR_EMPTY AND NOT err STREQUAL "")
  message(FATAL_ERROR "standard error is not empty\n${report}")
endif()
if(DEFINED FILE)
  if(NOT EXISTS "${FILE}")
    message(FATAL_ERROR "${FILE} was not written\n${report}")
  endif()
  file(READ "${FILE}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  if(NOT content MATCHES "${FILE_MATCHES}")
    message(FATAL_ERROR "${FILE} does not match ${FILE_MATCHES}:\n${content}\n${report}")
  endif()
endif()
