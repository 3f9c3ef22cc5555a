# The browser build (emscripten): the same targets as the desktop's Dependencies.cmake, made from
# the libraries scripts/web-toolchain built with emcc (FERLOW_WEB_DEPS, its prefix) and from the
# header-only Debian packages the desktop build uses too. Nothing here is fetched: emscripten's
# ports stay off.
if(NOT FERLOW_WEB_DEPS OR NOT EXISTS "${FERLOW_WEB_DEPS}/lib/libfreetype.a")
  message(FATAL_ERROR "FERLOW_WEB_DEPS must name the prefix that scripts/web-toolchain built (make web does this)")
endif()

# Threads (the dialogue scripts run on one), C++ exceptions (the JSON reader throws), and the
# tail calls that coroutine resumption needs under clang 14.
set(FERLOW_WEB_FLAGS -pthread -fexceptions -mtail-call)
# (the coroutine types come from std::experimental, see engine/web/compat/coroutine)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options(${FERLOW_WEB_FLAGS})
add_link_options(${FERLOW_WEB_FLAGS})
# The system headers of the C++ library lack a few things the desktop build takes for granted.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/engine/web/compat)

# Header-only libraries from the desktop's Debian packages, seen through a folder of their own so
# the rest of /usr/include (glibc's headers) stays out of the browser build.
set(web_headers "${PROJECT_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(lib glm nlohmann fmt)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/install-deps run")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${web_headers}/${lib}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${web_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(Threads::Threads INTERFACE IMPORTED)

# The drawing stack: WebGL 2 is emscripten's GLES 3; FreeType, libpng and zlib from the cache.
add_library(PkgConfig::GPU INTERFACE IMPORTED)
target_include_directories(PkgConfig::GPU SYSTEM INTERFACE "${FERLOW_WEB_DEPS}/include"
  "${FERLOW_WEB_DEPS}/include/freetype2")
target_link_libraries(PkgConfig::GPU INTERFACE "${FERLOW_WEB_DEPS}/lib/libfreetype.a"
  "${FERLOW_WEB_DEPS}/lib/libpng16.a" "${FERLOW_WEB_DEPS}/lib/libz.a")
add_library(PkgConfig::DUKTAPE INTERFACE IMPORTED)
target_include_directories(PkgConfig::DUKTAPE SYSTEM INTERFACE "${FERLOW_WEB_DEPS}/include")
target_link_libraries(PkgConfig::DUKTAPE INTERFACE "${FERLOW_WEB_DEPS}/lib/libduktape.a")
