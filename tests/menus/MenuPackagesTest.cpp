// The second world when its pictures come in a package of their own (as in a browser): its page
// waits behind the loader the first time it opens, shows its pictures once they are here, and
// without a network says so and takes the player back to the first world.
#include <gtest/gtest.h>

#include "LaterPackages.hpp"
#include "MenuHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PagedScrollView.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/LevelId.hpp"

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

// A copy of the game's assets whose second world's pictures are in "efficienza.data" and the
// first world's pictures of later progress (3 to 12) in "biometano.data", as in a browser,
// fetched through a fetcher the test answers by hand.
class SecondWorldPackage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(packages.ready());
        packages.pack("efficienza.data", blob,
                      [](const std::string& name) { return name.find("fficienza") != std::string::npos; });
        packages.pack("biometano.data", progressBlob, [](const std::string& name) {
            const auto at = name.find("WorldSelect_Biometano_");
            return at != std::string::npos && std::stoi(name.substr(at + 22)) >= 3;
        });
        packages.use();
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

    ferlow::testing::LaterPackages packages;
    std::vector<std::string>& asked = packages.asked;
    Resources::Arrival& pending = packages.pending;
    std::vector<uint8_t> blob, progressBlob;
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

// The first world's page shows the latest picture of the player's progress that is here (the
// second always is) while the later ones come, and the one due once they are here.
TEST_F(SecondWorldPackage, TheFirstWorldShowsTheLatestPictureItHasUntilItsProgressPicturesCome) {
    MenuHarness h([](GameState& s) {
        seen(s);
        for (int i = 0; i < 3; ++i) s.setLevelStars(ferlow::LevelId::regular(0, i).key(), 3);
    });
    ASSERT_TRUE(h.reachMenu());
    const engine::Image& picture = *menu().view().worldBiometano;
    ASSERT_TRUE(picture.sprite);
    EXPECT_EQ(picture.sprite->name, "Worlds/WorldSelect_Biometano_2");
    EXPECT_FALSE(awaiting(picture));
    EXPECT_EQ(asked, std::vector<std::string>{"biometano.data"}) << "not the second world's";
    pending(progressBlob, {});
    h.app().step(2);
    EXPECT_EQ(menu().view().worldBiometano->sprite->name, "Worlds/WorldSelect_Biometano_4");
    EXPECT_FALSE(awaiting(*menu().view().worldBiometano));
}

}  // namespace
