# Runs PROGRAM twice with ARGS (a ;-list), each on a fresh data folder under WORK and with
# --screenshot into it, and expects the same picture from both runs.
foreach(run a b)
  file(REMOVE_RECURSE ${WORK}/${run})
  file(MAKE_DIRECTORY ${WORK}/${run})
  execute_process(COMMAND ${PROGRAM} ${ARGS} --data-dir ${WORK}/${run}/data --screenshot ${WORK}/${run}/frame.png
                  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${code}: ${err}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/frame.png ${WORK}/b/frame.png RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two runs gave two pictures: ${WORK}/a/frame.png and ${WORK}/b/frame.png")
endif()
