# Runs one flow: a fresh work folder holds the data folder, a copy of the script (its pictures
# and dumps land beside it) and the step lines. Fails with the game's own message. With
# -DREPEAT=ON it plays the flow in two work folders and compares their step lines and pictures.
#
# Header lines of a flow change how the game runs: "//! server: rankings" plays against a
# rankings service of the flow's own (WITH_RANKINGS starts RANKINGS_SERVICE) instead of the
# offline backend; "//! args: ..." adds options to the game's command line (say --offline).
function(play work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/data)
  get_filename_component(script ${FLOW} NAME)
  file(COPY ${FLOW} DESTINATION ${work})
  set(runner)
  set(backend --backend offline)
  set(extra)
  file(STRINGS ${FLOW} headers REGEX "^//! ")
  foreach(header ${headers})
    if(header MATCHES "^//! server: rankings$")
      set(runner bash ${WITH_RANKINGS} ${RANKINGS_SERVICE} ${work})
      set(backend)
    elseif(header MATCHES "^//! args: (.+)$")
      separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
      list(APPEND extra ${more})
    else()
      message(FATAL_ERROR "flow ${script}: unknown header line '${header}'")
    endif()
  endforeach()
  execute_process(COMMAND ${runner} ${PROGRAM} --headless ${backend} --lang it --data-dir ${work}/data ${extra}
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
