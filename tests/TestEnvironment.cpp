// Linked into every test program: points the tests at this checkout's folders, whether they run
// under CTest or straight from the shell. Values already in the environment win.
#include <cstdlib>

namespace {
const bool kEnvironmentReady = [] {
    setenv("FERLOW_ASSET_DIR", FERLOW_TEST_SOURCE_DIR "/assets", 0);
    setenv("FERLOW_SOURCE_DIR", FERLOW_TEST_SOURCE_DIR, 0);
    setenv("FERLOW_BINARY_DIR", FERLOW_TEST_BINARY_DIR, 0);
    return true;
}();
}  // namespace
