// The second world when its pictures come in a package of their own (as in a browser): its page
// waits behind the loader the first time it opens, shows its pictures once they are here, and
// without a network says so and takes the player back to the first world.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "MenuHarness.hpp"
#include "TempFolder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PagedScrollView.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/UIController.hpp"

namespace {

using engine::Resources;
using ferlow::GameState;
using ferlow::testing::MenuHarness;

ferlow::UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<ferlow::UIController>();
}

bool awaiting(const engine::Image& image) {
    return image.sprite && image.sprite->texture && image.sprite->texture->awaiting();
}

// A copy of the game's assets whose second world's pictures are in "efficienza.data", fetched
// through a fetcher the test answers by hand.
class SecondWorldPackage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        std::filesystem::copy(previous, root.path(), std::filesystem::copy_options::recursive);
        nlohmann::json files = nlohmann::json::array();
        for (const char* folder : {"Worlds", "UI/Map"})
            for (const auto& entry : std::filesystem::directory_iterator(root.path() / folder)) {
                const std::string name = entry.path().filename().string();
                if (name.find("fficienza") == std::string::npos) continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
                files.push_back({{"path", std::string(folder) + "/" + name},
                                 {"size", bytes.size()},
                                 {"width", (bytes[18] << 8) | bytes[19]},
                                 {"height", (bytes[22] << 8) | bytes[23]}});
                blob.insert(blob.end(), bytes.begin(), bytes.end());
                std::filesystem::remove(entry.path());
            }
        nlohmann::json index = {{"packages", {{{"file", "efficienza.data"}, {"files", files}}}}};
        std::ofstream(root.path() / "Packages.json") << index.dump();
        Resources::setRoot(root.path());
        Resources::setPackageFetcher([this](const std::string& file, Resources::Arrival arrived) {
            asked.push_back(file);
            pending = std::move(arrived);
        });
    }
    void TearDown() override {
        Resources::setPackageFetcher({});
        Resources::setRoot(previous);
    }

    // To the second world's page by its button; the package is on its way.
    void openSecondPage(MenuHarness& h) {
        ASSERT_TRUE(h.reachMenu());
        ASSERT_TRUE(awaiting(*menu().view().worldEfficienzaEnergetica)) << "laid out, not drawn yet";
        EXPECT_TRUE(asked.empty()) << "nothing is fetched before the world opens";
        ASSERT_TRUE(h.tap("Main Menu Canvas/Page Button 1"));
        h.app().step(3);
        EXPECT_EQ(asked, std::vector<std::string>{"efficienza.data"});
        EXPECT_TRUE(h.shown("Loader"));
        ASSERT_TRUE(pending);
    }

    std::filesystem::path previous = Resources::root();
    ferlow::testing::TempFolder root{"ferlow-menu-packages"};
    std::vector<uint8_t> blob;
    std::vector<std::string> asked;
    Resources::Arrival pending;
};

void seen(GameState& s) {
    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
    s.RankingsButtonTutorialSeen = s.tutorialWorld1Seen = true;
}

TEST_F(SecondWorldPackage, ItsPicturesShowOnceItArrivesAndItsMapOpens) {
    MenuHarness h(seen);
    openSecondPage(h);
    pending(blob, {});
    h.app().runFor(1.0);
    EXPECT_FALSE(h.shown("Loader"));
    EXPECT_EQ(menu().view().worldScrollSnap->currentPage(), 1);
    EXPECT_FALSE(awaiting(*menu().view().worldEfficienzaEnergetica));

    ASSERT_TRUE(h.tap("Main Menu Canvas/World Pages/Content/Page 1/Open"));
    h.app().runFor(1.0);
    EXPECT_TRUE(h.shown("Level Map"));
    EXPECT_EQ(h.state().menuOpenDirectSection, 1);
    EXPECT_EQ(asked.size(), 1u) << "fetched once";
}

TEST_F(SecondWorldPackage, WithoutANetworkThePlayerIsToldAndGoesBackToTheFirstWorld) {
    MenuHarness h(seen);
    openSecondPage(h);
    pending(std::nullopt, "the browser is offline");
    h.app().runFor(1.0);
    EXPECT_FALSE(h.shown("Loader"));
    EXPECT_EQ(menu().view().worldScrollSnap->currentPage(), 0);
    ASSERT_TRUE(h.shown("Popups/PopUp OK"));
    EXPECT_EQ(engine::SceneObject::find("Popups")
                  ->findChild("PopUp OK/Card/Label")
                  ->component<engine::Text>()
                  ->text,
              "Your device isn’t connected to the Internet. Check your connection and try again.");
    ASSERT_TRUE(h.tap("Popups/PopUp OK/Card/OK"));
    h.app().runFor(0.5);
    EXPECT_FALSE(h.shown("Popups/PopUp OK"));

    // The world's button tries again, and its pictures show once the package is here.
    ASSERT_TRUE(h.tap("Main Menu Canvas/Page Button 1"));
    h.app().step(3);
    ASSERT_EQ(asked.size(), 2u);
    pending(blob, {});
    h.app().runFor(1.0);
    EXPECT_FALSE(awaiting(*menu().view().worldEfficienzaEnergetica));
}

}  // namespace
