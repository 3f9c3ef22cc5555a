# Runs one flow: a fresh work folder holds the data folder, a copy of the script (its pictures
# and dumps land beside it) and the step lines. Fails with the game's own message.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
get_filename_component(script ${FLOW} NAME)
file(COPY ${FLOW} DESTINATION ${WORK})
execute_process(COMMAND ${PROGRAM} --headless --backend offline --lang it --data-dir ${WORK}/data
                        --input ${WORK}/${script}
                RESULT_VARIABLE code OUTPUT_FILE ${WORK}/steps.jsonl ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  file(READ ${WORK}/steps.jsonl steps)
  message(FATAL_ERROR "flow ${script} failed (exit code ${code}):\n${err}\nsteps:\n${steps}")
endif()
