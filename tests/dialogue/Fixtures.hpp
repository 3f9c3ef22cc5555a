/*
 * Locates the dialogue tests' fixtures under the source tree and reads them whole, as bytes or as
 * text; a file that cannot be opened reads as empty, with no error.
 */
#pragma once
// Paths of the dialogue tests' fixture files (tests/dialogue/fixtures).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dialogue_test {

inline std::string sourceDir() {
    // A variable that is set but empty counts as unset, and the path compiled into the tests is
    // used.
    if (const char* src = std::getenv("FERLOW_SOURCE_DIR"); src && *src) return src;
    return FERLOW_TEST_SOURCE_DIR;
}

inline std::string fixturePath(const std::string& name) {
    return sourceDir() + "/tests/dialogue/fixtures/" + name;
}

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dialogue_test
