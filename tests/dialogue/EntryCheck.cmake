# Runs the developer entry `ferlow --headless --dialogue SCRIPT --answers ANSWERS --log-level info`
# and checks its exit code and that every expected line is on stderr.
#   -DFERLOW=<exe> -DSCRIPT=<file> -DANSWERS=<list> -DDATA=<dir> -DEXPECT_RC=<n> -DLINES=<a;b;...>
file(REMOVE_RECURSE "${DATA}")
execute_process(
  COMMAND "${FERLOW}" --headless --dialogue "${SCRIPT}" --answers "${ANSWERS}" --log-level info --data-dir "${DATA}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
file(REMOVE_RECURSE "${DATA}")
if(NOT rc STREQUAL "${EXPECT_RC}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_RC}\n${err}")
endif()
foreach(line IN LISTS LINES)
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing line: ${line}\n--- stderr ---\n${err}")
  endif()
endforeach()
