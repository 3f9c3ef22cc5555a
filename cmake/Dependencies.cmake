# Every library comes from a Debian package that scripts/install-deps installs: the game's here
# (group "run"); the tests' and benchmarks' in their own folders (group "test"), looked for only
# when those are built.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)
pkg_check_modules(GPU REQUIRED IMPORTED_TARGET egl glesv2 freetype2 libpng)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

# Debian's duktape-dev ships the library and its header; a pkg-config file is not guaranteed.
pkg_check_modules(DUKTAPE IMPORTED_TARGET duktape)
if(NOT DUKTAPE_FOUND)
  find_path(DUKTAPE_INCLUDE_DIR duktape.h REQUIRED)
  find_library(DUKTAPE_LIBRARY NAMES duktape REQUIRED)
  add_library(PkgConfig::DUKTAPE UNKNOWN IMPORTED)
  set_target_properties(PkgConfig::DUKTAPE PROPERTIES
    IMPORTED_LOCATION "${DUKTAPE_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${DUKTAPE_INCLUDE_DIR}")
endif()
