// A picture with a half-size copy: the copy is taken only when it matches and only for frames it
// need not be enlarged for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileRead.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Frame.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/resources/Resources.hpp"
#include "tests/TempFolder.hpp"

namespace {

// The PNG file bytes of a w × h picture of one colour.
std::vector<std::uint8_t> png(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::Pixels px{w, h, {}};
    for (int i = 0; i < w * h; ++i) px.rgba.insert(px.rgba.end(), {r, g, b, 255});
    const auto path = std::filesystem::temp_directory_path() /
                      ("ferlow-half-" + std::to_string(::getpid()) + "-" + std::to_string(w) + ".png");
    std::string error;
    EXPECT_TRUE(engine::writePng(path.string(), px, error)) << error;
    engine::FileRead read = engine::readFile(path);
    std::filesystem::remove(path);
    return {read.bytes.begin(), read.bytes.end()};
}

TEST(HalfSizePicture, OnlyACopyOfHalfTheSizeIsTaken) {
    const struct {
        int w, h, halfW, halfH;
        bool taken;
    } cases[] = {
        {8, 8, 4, 4, true},  {9, 7, 4, 3, true},  {9, 7, 5, 4, true},   // odd sizes round either way
        {8, 8, 8, 8, false}, {8, 8, 2, 2, false}, {8, 8, 4, 8, false},  // not half each way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " with " << c.halfW << "x" << c.halfH);
        auto t = engine::Texture::fromPng(png(c.w, c.h, 200, 0, 0));
        ASSERT_TRUE(t);
        std::string why;
        EXPECT_EQ(t->setHalfSizePng(png(c.halfW, c.halfH, 0, 0, 200), &why), c.taken);
        EXPECT_EQ(t->halfSizeData().empty(), !c.taken);
        EXPECT_EQ(why.empty(), c.taken);
    }
    auto t = engine::Texture::fromPng(png(8, 8, 200, 0, 0));
    EXPECT_FALSE(t->setHalfSizePng({1, 2, 3}));
    auto raw = engine::Texture::fromPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    EXPECT_FALSE(raw->setHalfSizePng(png(1, 1, 0, 0, 200)));
}

// The centre pixel of a frame whose canvas is the picture stretched over it.
engine::Color shown(engine::GlRenderer& renderer, const std::shared_ptr<engine::Texture>& picture, int w,
                    int h) {
    engine::Frame frame;
    frame.width = w;
    frame.height = h;
    frame.ui.clear(w, h);
    const glm::vec2 corners[4] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    frame.ui.quad(corners, picture, {0, 0, 1, 1}, engine::Color::white());
    engine::Pixels px;
    EXPECT_TRUE(renderer.drawToPixels(frame, px));
    const std::uint8_t* p = &px.rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    return engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}

TEST(HalfSizePicture, TheCopyServesFramesNoLargerThanItself) {
    engine::HeadlessApp app({64, 64});
    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    engine::GlRenderer& renderer = gpu->renderer();
    // The full picture is red, its copy blue, so the picture on screen tells which was drawn.
    auto picture = engine::Texture::fromPng(png(64, 64, 200, 0, 0));
    ASSERT_TRUE(picture->setHalfSizePng(png(32, 32, 0, 0, 200)));
    EXPECT_GT(shown(renderer, picture, 32, 32).b, 0.5f);  // half the picture: the copy
    EXPECT_GT(shown(renderer, picture, 20, 30).b, 0.5f);
    EXPECT_GT(shown(renderer, picture, 33, 32).r, 0.5f);  // larger than the copy: the picture
    EXPECT_GT(shown(renderer, picture, 64, 64).r, 0.5f);
    auto plain = engine::Texture::fromPng(png(64, 64, 200, 0, 0));
    EXPECT_GT(shown(renderer, plain, 32, 32).r, 0.5f);  // no copy, nothing else to draw
    // A picture shown at its own size on a larger canvas: its copy serves up to half that canvas.
    auto logo = engine::Texture::fromPng(png(16, 8, 200, 0, 0));
    ASSERT_TRUE(logo->setHalfSizePng(png(8, 4, 0, 0, 200)));
    logo->setHalfSizeFrame(40, 48);
    EXPECT_GT(shown(renderer, logo, 40, 48).b, 0.5f);
    EXPECT_GT(shown(renderer, logo, 41, 48).r, 0.5f);
    EXPECT_GT(shown(renderer, logo, 40, 49).r, 0.5f);
}

TEST(HalfSizePicture, APictureDecodedAheadIsDrawnAsOneDecodedWhenDrawn) {
    engine::HeadlessApp app({64, 64});
    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    // Decoded ahead for one frame size and drawn in another: the copy the drawn frame wants.
    const struct {
        int aheadSize, drawnSize;
        bool copy;
    } cases[] = {{32, 32, true}, {64, 64, false}, {64, 32, true}, {32, 64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ahead for " << c.aheadSize << ", drawn at " << c.drawnSize);
        auto picture = engine::Texture::fromPng(png(64, 64, 200, 0, 0));
        ASSERT_TRUE(picture->setHalfSizePng(png(32, 32, 0, 0, 200)));
        picture->decodeAhead(c.aheadSize, c.aheadSize);
        const engine::Color seen = shown(gpu->renderer(), picture, c.drawnSize, c.drawnSize);
        EXPECT_GT(c.copy ? seen.b : seen.r, 0.5f);
        EXPECT_FALSE(picture->takeDecoded(c.copy));  // taken by the renderer, or never wanted
    }
}

TEST(HalfSizePicture, APictureOfTheCanvasServesWindowsOfUpToHalfTheCanvas) {
    // Smaller than the canvas (a logo), or wider than it: the canvas shows either at its own size
    // at most, so the copy serves half the canvas, or half the picture where that is larger.
    const struct { int w, h, frameW, frameH; } cases[] = {{90, 42, 540, 960}, {1200, 4, 600, 960}};
    ferlow::testing::TempFolder assets("ferlow-half");
    const auto previous = engine::Resources::root();
    engine::Resources::setRoot(assets.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const std::string name = "pic" + std::to_string(c.w);
        for (const auto& [file, bytes] : {std::pair{name + ".png", png(c.w, c.h, 200, 0, 0)},
                                          std::pair{name + "@half.png", png(c.w / 2, c.h / 2, 0, 0, 200)}})
            std::ofstream(assets.path() / file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        auto sprite = engine::Sprite::load(name);
        ASSERT_TRUE(sprite && sprite->texture);
        EXPECT_FALSE(sprite->texture->halfSizeData().empty());
        EXPECT_EQ(sprite->texture->halfSizeFrame(), (std::pair{c.frameW, c.frameH}));
    }
    // Once a frame has been drawn, a scene being built is not the one on screen: its pictures
    // are decoded when first drawn, not ahead.
    engine::Texture::setFrameDrawn();
    auto later = engine::Sprite::load("pic90");
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->texture->takeDecoded(false));
    EXPECT_FALSE(later->texture->takeDecoded(true));
    engine::Resources::setRoot(previous);
}

}  // namespace
