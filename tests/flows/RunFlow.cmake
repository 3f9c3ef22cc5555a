# Runs one flow: a fresh work folder holds the data folder, the script's runs (their pictures
# and dumps land beside it) and the step lines. Fails with the game's own message. With
# -DREPEAT=ON it plays the flow in two work folders and compares their step lines and pictures.
#
# Header lines of a flow change how the game runs: "//! server: rankings" plays against a
# rankings service of the flow's own (WITH_RANKINGS starts RANKINGS_SERVICE) instead of the
# offline backend; "//! args: ..." adds options to the game's command line (say --offline).
# A line "//! restart" anywhere below closes the game there and starts it again on the same data
# folder, as a player who quits and comes back: each stretch between restarts is a run of its
# own, its script the flow with the other stretches' lines left blank, so a failure still names
# the flow's own line. The device speaks Italian; a language the player chose wins after a restart.
# With the rankings service, a line "//! no backend calls" makes its stretch fail if the game
# sends the service anything during it (each run has a fresh service, and its log lists the calls),
# and a line "//! other device: OP ARGS" has another device make that call (the backend probe's
# OP and ARGS, say "update-player other-device Bob77 300") to the stretch's service before the
# game starts, so the game meets a service where someone else was first.
# "//! network: loopback only" plays the flow on a machine with no route off it: in a network
# namespace of its own with only the loopback up (skipped where no namespace can be made).
cmake_minimum_required(VERSION 3.25)

function(play work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/data)
  get_filename_component(script ${FLOW} NAME_WE)
  set(runner)
  set(isolate)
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
    elseif(header MATCHES "^//! network: loopback only$")
      execute_process(COMMAND unshare -rn ip link set lo up RESULT_VARIABLE isolated OUTPUT_QUIET ERROR_QUIET)
      if(NOT isolated EQUAL 0)
        message("flow skipped: no network namespace can be made here (unshare -rn, ip)")
        return()
      endif()
      set(isolate unshare -rn sh -c "ip link set lo up && exec \"\$@\"" loopback-only)
    elseif(header MATCHES "^//! no backend calls$" OR header MATCHES "^//! other device: ")
      if(NOT runner)
        message(FATAL_ERROR "flow ${script}: '${header}' needs '//! server: rankings' above it")
      endif()
    elseif(NOT header MATCHES "^//! restart$")
      message(FATAL_ERROR "flow ${script}: unknown header line '${header}'")
    endif()
  endforeach()

  file(READ ${FLOW} rest)
  set(before "")  # the lines of the stretches already played, blanked
  set(run 1)
  file(WRITE ${work}/steps.jsonl "")
  while(TRUE)
    string(FIND "${rest}" "\n//! restart\n" at)
    if(at EQUAL -1)
      set(stretch "${rest}")
    else()
      math(EXPR cut "${at} + 1")
      string(SUBSTRING "${rest}" 0 ${cut} stretch)
      string(SUBSTRING "${rest}" ${cut} -1 rest)
    endif()
    set(part ${work}/${script}.run${run}.jsonl)
    file(WRITE ${part} "${before}${stretch}")
    set(others)
    string(REGEX MATCHALL "\n//! other device: [^\n]+" calls "\n${stretch}")
    foreach(call ${calls})
      string(REGEX REPLACE "^\n//! other device: " "" call "${call}")
      separate_arguments(call UNIX_COMMAND "${call}")
      list(APPEND others --before ${BACKEND_PROBE} ${call} --)
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES LANG=it_IT.UTF-8
                            ${isolate} ${runner} ${others} ${PROGRAM} --headless ${backend} --data-dir ${work}/data ${extra} --input ${part}
                    RESULT_VARIABLE code OUTPUT_VARIABLE steps ERROR_VARIABLE err)
    file(APPEND ${work}/steps.jsonl "${steps}")
    if(NOT code EQUAL 0)
      file(READ ${work}/steps.jsonl steps)
      message(FATAL_ERROR "flow ${script} failed in run ${run} (exit code ${code}):\n${err}\nsteps:\n${steps}")
    endif()
    string(FIND "\n${stretch}" "\n//! no backend calls\n" quiet)
    if(NOT quiet EQUAL -1)
      file(STRINGS ${work}/service/service.log calls REGEX "^(GET|POST|PUT|DELETE) ")
      if(calls)
        list(JOIN calls "\n" calls)
        message(FATAL_ERROR "flow ${script}: run ${run} was to make no backend call, but made:\n${calls}")
      endif()
    endif()
    if(at EQUAL -1)
      break()
    endif()
    string(REGEX REPLACE "[^\n]" "" blank "${stretch}")
    string(APPEND before "${blank}")
    math(EXPR run "${run} + 1")
  endwhile()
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
