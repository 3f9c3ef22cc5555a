// Assets that come in a later package: what is known of them before they arrive, a fetch that
// writes them under the root, pictures laid out at their size and drawn once they are here, and
// a fetch that fails (no network, a broken package) leaving everything as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TempFolder.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/resources/Resources.hpp"

using engine::Resources;

namespace {

// The head of a PNG file of this size: all a texture reads before it is drawn.
std::vector<uint8_t> pngHead(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// An asset root whose "later.data" package holds a picture and a text, fetched through a
// fetcher the test answers by hand.
class Packages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        write(root.path() / "here.txt", "at the start");
        blob.assign(picture.begin(), picture.end());
        blob.insert(blob.end(), text.begin(), text.end());
        nlohmann::json index = {
            {"packages",
             {{{"file", "later.data"},
               {"files",
                {{{"path", "Worlds/far.png"}, {"size", picture.size()}, {"width", 64}, {"height", 32}},
                 {{"path", "Texts/far.txt"}, {"size", text.size()}}}}}}}};
        write(root.path() / "Packages.json", index.dump());
        Resources::setRoot(root.path());
        Resources::setPackageFetcher([this](const std::string& file, Resources::Arrival arrived) {
            asked.push_back(file);
            pending.push_back(std::move(arrived));
        });
    }
    void TearDown() override {
        Resources::setPackageFetcher({});
        Resources::setRoot(previous);
    }
    // Answers the oldest fetch.
    void answer(std::optional<std::vector<uint8_t>> bytes, const std::string& error = {}) {
        ASSERT_FALSE(pending.empty());
        auto arrived = std::move(pending.front());
        pending.erase(pending.begin());
        arrived(std::move(bytes), error);
    }

    std::filesystem::path previous = Resources::root();
    ferlow::testing::TempFolder root{"ferlow-packages"};
    std::vector<uint8_t> picture = pngHead(64, 32);
    std::string text = "from afar";
    std::vector<uint8_t> blob;
    std::vector<std::string> asked;
    std::vector<Resources::Arrival> pending;
    engine::LogCapture log;
};

TEST_F(Packages, AFileStillToComeIsKnownByItsPackageAndArrivesWhenFetched) {
    auto later = Resources::later("Worlds/far");  // as resolve() takes it: without its extension
    ASSERT_TRUE(later);
    EXPECT_EQ(later->package, "later.data");
    EXPECT_EQ(later->width, 64);
    EXPECT_EQ(later->height, 32);
    EXPECT_FALSE(Resources::later("here.txt"));
    EXPECT_FALSE(Resources::loadText("Texts/far.txt"));

    // Two screens ask at once: one fetch, and both hear of it.
    std::vector<bool> done;
    bool then = false;
    Resources::whenHere("Texts/far.txt", [&] { then = true; });
    Resources::fetch("Texts/far.txt", [&](bool ok) { done.push_back(ok); });
    Resources::fetch("Worlds/far.png", [&](bool ok) { done.push_back(ok); });
    EXPECT_EQ(asked, std::vector<std::string>{"later.data"});
    EXPECT_TRUE(done.empty());
    answer(blob);
    EXPECT_EQ(done, (std::vector<bool>{true, true}));
    EXPECT_TRUE(then);
    EXPECT_EQ(Resources::loadText("Texts/far"), "from afar");
    EXPECT_FALSE(Resources::later("Worlds/far"));

    // Here now: nothing more is fetched, and a caller goes on at once.
    bool again = false;
    Resources::fetch("Worlds/far", [&](bool ok) { again = ok; });
    EXPECT_TRUE(again);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(Packages, APictureStillToComeHasItsSizeAndDrawsOnceItIsHere) {
    auto sprite = engine::Sprite::load("Worlds/far");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->width(), 64);
    EXPECT_EQ(sprite->height(), 32);
    EXPECT_TRUE(sprite->texture->awaiting());
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());  // not "not found": it is coming
    const auto version = sprite->texture->version();

    Resources::fetch("Worlds/far", [](bool) {});
    answer(blob);
    EXPECT_FALSE(sprite->texture->awaiting());
    EXPECT_EQ(sprite->texture->data(), picture);
    EXPECT_GT(sprite->texture->version(), version);  // so the next frame draws it
}

TEST_F(Packages, AFetchThatFailsLeavesEverythingToComeAndIsTriedAgain) {
    auto sprite = engine::Sprite::load("Worlds/far");
    std::vector<bool> done;
    auto fetch = [&] { Resources::fetch("Worlds/far", [&](bool ok) { done.push_back(ok); }); };

    // No network, then a package that is not what its list says (cut short), then the real one.
    fetch();
    answer(std::nullopt, "the browser is offline");
    fetch();
    answer(std::vector<uint8_t>(blob.begin(), blob.end() - 1));
    EXPECT_EQ(done, (std::vector<bool>{false, false}));
    EXPECT_TRUE(Resources::later("Worlds/far"));
    EXPECT_FALSE(Resources::loadText("Texts/far.txt"));
    EXPECT_TRUE(sprite->texture->awaiting());
    EXPECT_TRUE(log.containsSubstring("the browser is offline")) << "the reason is written";

    fetch();
    answer(blob);
    EXPECT_EQ(done.back(), true);
    EXPECT_FALSE(sprite->texture->awaiting());
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(Packages, WithoutAListOrWithABrokenOneEveryAssetIsAsOnDisk) {
    for (const std::string index : {"",
                                    "{\"packages\": [{\"file\": \"x.data\", \"files\": [{\"path\": "
                                    "\"../outside.txt\", \"size\": 1}]}]}",
                                    "not json"}) {
        SCOPED_TRACE(index);
        if (index.empty())
            std::filesystem::remove(root.path() / "Packages.json");
        else
            write(root.path() / "Packages.json", index);
        Resources::setRoot(root.path());
        EXPECT_FALSE(Resources::later("Worlds/far"));
        EXPECT_FALSE(Resources::later("../outside.txt"));
        bool done = false;
        Resources::fetch("Worlds/far", [&](bool ok) { done = ok; });
        EXPECT_TRUE(done) << "nothing to wait for";
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(engine::Sprite::load("Worlds/far"));
    }
}

}  // namespace
