// PNG textures decode on the picture workers as soon as they are made; what the renderer takes
// must be the same pixels as a decode on the spot, and a broken file must still fail cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Png.hpp"
#include "engine/render/Texture.hpp"

namespace {

std::vector<std::uint8_t> pngBytes(int w, int h) {
    engine::Pixels px{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < px.rgba.size(); ++i) px.rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    auto path =
        std::filesystem::temp_directory_path() / ("ferlow-tex-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(engine::writePng(path.string(), px, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return bytes;
}

TEST(TextureDecode, PixelsDecodedAheadMatchADecodeOnTheSpot) {
    const auto bytes = pngBytes(300, 200);
    engine::Pixels expected;
    std::string error;
    ASSERT_TRUE(engine::decodePng(bytes, expected, error)) << error;
    // Several at once, so some are taken before their turn, some while decoding, some after.
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (int i = 0; i < 8; ++i) textures.push_back(engine::Texture::fromPng(bytes));
    for (const auto& t : textures) {
        ASSERT_TRUE(t);
        for (int take = 0; take < 2; ++take) {  // the second take decodes the bytes again
            engine::Pixels got;
            ASSERT_TRUE(t->takePixels(got, error)) << error;
            EXPECT_EQ(got.width, 300);
            EXPECT_EQ(got.height, 200);
            EXPECT_TRUE(got.rgba == expected.rgba);
        }
    }
    // Textures dropped before a worker reaches them are skipped.
    for (int i = 0; i < 20; ++i) engine::Texture::fromPng(bytes);
}

TEST(TextureDecode, ABrokenPictureFailsWithItsReasonEveryTime) {
    const auto good = pngBytes(64, 64);
    auto truncated = good;
    truncated.resize(good.size() / 2);
    auto scrambled = good;
    for (size_t i = 40; i < scrambled.size() - 12; ++i) scrambled[i] ^= 0x5a;
    for (const auto* bytes : {&truncated, &scrambled}) {
        auto t = engine::Texture::fromPng(*bytes);
        ASSERT_TRUE(t) << "the header alone is sound";
        for (int take = 0; take < 2; ++take) {
            engine::Pixels got;
            std::string error;
            EXPECT_FALSE(t->takePixels(got, error));
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(got.rgba.empty());
        }
    }
}

}  // namespace
