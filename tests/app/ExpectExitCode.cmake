# An unknown option prints the usage and exits with code 2.
execute_process(COMMAND ${PROGRAM} --no-such-option RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "expected exit code 2, got ${code}")
endif()
if(NOT err MATCHES "Usage: ferlow")
  message(FATAL_ERROR "the usage was not printed: ${err}")
endif()
