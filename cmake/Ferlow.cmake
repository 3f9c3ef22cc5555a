# Helpers shared by the folders' build files.

# ferlow_sources(VAR DIR [EXCLUDE regex]): every .cpp below DIR, picked up as files are added.
function(ferlow_sources var dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT found)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${var}_empty.cpp")
    file(WRITE "${stub}" "// no sources yet\n")
    set(found "${stub}")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# ferlow_include_root(TARGET SCOPE FOLDER...): gives TARGET an include root of its own: a folder
# in the build tree that holds one link per source folder the target shows ("engine",
# "game/puzzle"). Include lines keep naming headers from the repository's top
# ("engine/core/Log.hpp"), but a header resolves only where its library is linked, so the build
# itself refuses an include against the layers (the engine cannot see game/, the rules see
# neither the engine nor the screens, nothing below the program sees app/).
function(ferlow_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Everything a desktop program of ours links: the game, both desktop back ends and the engine.
set(FERLOW_ALL_LIBS ferlow_app ferlow_game ferlow_engine_headless ferlow_engine_sdl ferlow_engine)

# ferlow_test(NAME SOURCES...): a GoogleTest program run by CTest, labelled NAME. It finds the
# assets and the source and build folders through FERLOW_ASSET_DIR, FERLOW_SOURCE_DIR and
# FERLOW_BINARY_DIR, which tests/TestEnvironment.cpp sets for it.
function(ferlow_test name)
  add_executable(test_${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
  target_link_libraries(test_${name} PRIVATE ${FERLOW_ALL_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  ferlow_include_root(test_${name} PRIVATE tests)
  # The code under test keeps the build's optimisation; the tests' own files (assertion macros
  # by the thousand) build about a quarter quicker at -O1 and run no slower that anyone could notice.
  target_compile_options(test_${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  target_compile_definitions(test_${name} PRIVATE
    FERLOW_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" FERLOW_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${name}
    DISCOVERY_TIMEOUT 60
    # Named by their name generators, not by the bytes of their parameters.
    NO_PRETTY_VALUES)
endfunction()
