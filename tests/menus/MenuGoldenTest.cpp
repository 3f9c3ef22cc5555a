// Golden pictures of the front door, in Italian at half the phone's size: the splash, the three
// menu pages, both level maps with some progress, and the settings. A screen that loses its logo,
// a title, a level's scene or a switch no longer matches.
#include <gtest/gtest.h>

#include <string>

#include "GoldenImage.hpp"
#include "MenuHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"

namespace {

using ferlow::GameState;
using ferlow::LevelId;
using ferlow::testing::MenuHarness;

const glm::ivec2 kSize{540, 960};

void matches(const std::string& name) {
    ferlow::testing::expectFrameMatchesGolden(
        std::filesystem::path(FERLOW_TEST_SOURCE_DIR) / "tests/menus/golden" / (name + ".png"), "menus", name,
        kSize, {0.003, 2.0});
}

ferlow::UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<ferlow::UIController>();
}

void someProgress(GameState& s) {
    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
    s.RankingsButtonTutorialSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = true;
    for (int i = 0; i < 5; ++i) s.setLevelStars(LevelId::regular(0, i).key(), i == 2 ? 2 : 4);
    for (int i = 0; i < 2; ++i) s.setLevelStars(LevelId::regular(1, i).key(), 4);
}

void mapAtBottom() {
    auto* scroll = engine::SceneObject::find("Level Map")
                       ->component<ferlow::PopUp_Levels_Controller>()
                       ->levelScrollRect.get();
    scroll->stopMovement();
    scroll->setVerticalNormalizedPosition(0.0f);
}

TEST(MenuGolden, SplashMenuPagesMapsAndSettings) {
    {
        MenuHarness h([](GameState& s) { s.NicknameTutorialSeen = true; }, "it");
        ASSERT_TRUE(h.runUntilScene("0_Splash", 60));
        ASSERT_TRUE(h.app().runUntil([&] { return h.shown("Splash Canvas/Play Holder/Play"); }, 600));
        h.app().runFor(0.5);
        matches("splash");
    }
    MenuHarness h(someProgress, "it");
    ASSERT_TRUE(h.reachMenu());
    h.app().runFor(1.0);
    matches("menu_biometano");
    menu().switchToEfficienzaEnergetica();
    h.app().runFor(1.0);
    matches("menu_efficienza");
    menu().switchToLocked();
    h.app().runFor(1.0);
    matches("menu_coming_soon");
    menu().switchToBiometano();
    h.app().runFor(1.0);
    for (int world : {0, 1}) {
        menu().onOpenLevels(world);
        h.app().runFor(0.5);
        mapAtBottom();
        // The next level's ring beats: the picture is taken at the same beat every run.
        h.app().runFor(1.0);
        matches(world == 0 ? "map_biometano" : "map_efficienza");
        menu().onCloseLevels();
        h.app().runFor(0.6);
    }
    menu().onOpenSettings();
    h.app().runFor(0.6);
    matches("settings");
}

}  // namespace
