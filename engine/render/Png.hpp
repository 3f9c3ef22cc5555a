#pragma once
// PNG files to and from RGBA pixels (8 bits a channel, rows from the top), through libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// False, with the reason in error, when the bytes are not a PNG picture.
bool decodePng(const std::vector<std::uint8_t>& bytes, Pixels& out, std::string& error);
bool readPng(const std::string& path, Pixels& out, std::string& error);
bool writePng(const std::string& path, const Pixels& pixels, std::string& error);

}  // namespace engine
