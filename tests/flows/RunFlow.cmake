# Runs one flow: a fresh work folder holds the data folder, a copy of the script (its pictures
# and dumps land beside it) and the step lines. Fails with the game's own message. With
# -DREPEAT=ON it plays the flow in two work folders and compares their step lines and pictures.
function(play work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/data)
  get_filename_component(script ${FLOW} NAME)
  file(COPY ${FLOW} DESTINATION ${work})
  execute_process(COMMAND ${PROGRAM} --headless --backend offline --lang it --data-dir ${work}/data
                          --input ${work}/${script}
                  RESULT_VARIABLE code OUTPUT_FILE ${work}/steps.jsonl ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    file(READ ${work}/steps.jsonl steps)
    message(FATAL_ERROR "flow ${script} failed (exit code ${code}):\n${err}\nsteps:\n${steps}")
  endif()
endfunction()

if(NOT REPEAT)
  play(${WORK})
  return()
endif()
play(${WORK}/a)
play(${WORK}/b)
file(GLOB outputs RELATIVE ${WORK}/a ${WORK}/a/*.png ${WORK}/a/*.json)
foreach(file steps.jsonl ${outputs})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${file} ${WORK}/b/${file} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "two runs of ${FLOW} differ in ${file} (see ${WORK}/a and ${WORK}/b)")
  endif()
endforeach()
