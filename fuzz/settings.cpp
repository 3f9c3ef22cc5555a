// The settings reader must take any bytes without crashing.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("ferlow-fuzz-settings-" + std::to_string(::getpid()) + ".json");
    engine::Log::setEnabled(false);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Settings::clear();
    engine::Settings::load(file, {});
    (void)engine::Settings::get("backendUrl");
    std::error_code ignored;  // a run leaves nothing in the temporary folder
    std::filesystem::remove(file, ignored);
    return 0;
}
