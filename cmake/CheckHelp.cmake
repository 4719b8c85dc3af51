# cmake -DPROGRAM=path -P CheckHelp.cmake: passes when `PROGRAM --help` ends with status 0 and its
# standard output begins with the usage. A program that starts its real work instead (a server,
# a window) fails on the time limit.
execute_process(COMMAND ${PROGRAM} --help
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}\n${out}${err}")
endif()
if(NOT out MATCHES "^usage: ")
  message(FATAL_ERROR "${PROGRAM} --help printed no usage on standard output:\n${out}${err}")
endif()
