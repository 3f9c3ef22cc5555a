# ferlow with no asset folder, with half an asset folder and with an unknown language; a normal
# windowed run that says nothing on stderr (no sound card here: the sound library keeps quiet
# too); an autoplayed level that leaves the player's data folder and the temporary folder as
# they were.
function(run expect_code expect_text)
  execute_process(COMMAND ${PROGRAM} --headless --frames 2 --data-dir ${WORK}/data ${ARGN}
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL expect_code)
    message(FATAL_ERROR "${ARGN}: expected exit code ${expect_code}, got ${code}: ${err}")
  endif()
  string(FIND "${err}" "${expect_text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${ARGN}: expected '${expect_text}' in: ${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/half ${WORK}/home ${WORK}/tmp)
file(WRITE ${WORK}/half/Catalog.json "{}")
run(1 "'${WORK}/none' does not exist" --asset-dir ${WORK}/none)
run(1 "'${WORK}/half' is incomplete" --asset-dir ${WORK}/half)
run(0 "no language 'xx'; its languages are it, en, fr" --lang xx)

execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen
  ${PROGRAM} --frames 30 --offline --data-dir ${WORK}/data RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT code EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL "")
  message(FATAL_ERROR "a normal windowed run must be quiet (exit ${code}): ${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME= TMPDIR=${WORK}/tmp
  ${PROGRAM} --headless --level 0 --autoplay --offline RESULT_VARIABLE code ERROR_VARIABLE err)
file(GLOB_RECURSE left ${WORK}/home/* ${WORK}/tmp/*)
if(NOT code EQUAL 0 OR left)
  message(FATAL_ERROR "--autoplay must play in a folder of its own and remove it (exit ${code}): ${left} ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
