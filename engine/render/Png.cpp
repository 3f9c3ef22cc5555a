/*
 * Converts between PNG data and RGBA pixels through libpng's simplified API: both readers open the
 * image, then share finish() to size the buffer and decode into it.
 */
#include "engine/render/Png.hpp"

#include <png.h>

namespace engine {

namespace {
bool finish(png_image& image, Pixels& out, std::string& error) {
    // Set once the header has been read, so that libpng converts whatever layout the file has;
    // PNG_IMAGE_SIZE depends on it too.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        // The message sits inside image, so it is copied out first; out is emptied to leave no
        // half-decoded picture.
        error = image.message;
        png_image_free(&image);
        out = {};
        return false;
    }
    return true;
}
}  // namespace

bool decodePng(const std::vector<std::uint8_t>& bytes, Pixels& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        return false;
    }
    return finish(image, out, error);
}

bool readPng(const std::string& path, Pixels& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    return finish(image, out, error);
}

bool writePng(const std::string& path, const Pixels& pixels, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    // Row stride 0 means tightly packed rows, so rgba must hold width * height * 4 bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.rgba.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

}  // namespace engine
