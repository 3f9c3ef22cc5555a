// The game's front door, as a player goes through it: the splash, the introduction, the menu's
// first dialogues, the level map and its locks, a level and the way back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GoldenImage.hpp"
#include "MenuHarness.hpp"
#include "TempFolder.hpp"
#include "engine/audio/AudioProbe.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSnapshot.hpp"
#include "game/level/GameController.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/persistence/PersistenceManager.hpp"

namespace {

using ferlow::GameState;
using ferlow::testing::MenuHarness;

// FERLOW_MENU_SHOTS=DIR writes the screens as the test passes them, for a look.
void shot(const std::string& name) {
    if (const char* dir = std::getenv("FERLOW_MENU_SHOTS"))
        engine::writeScreenshot(std::string(dir) + "/" + name + ".png", 1080, 1920);
}

// Searches all the events captured since the harness was built, so a match shows that the event
// was sent at some point, not when or how often. The kind is compared too, because another kind of
// event could carry the same id.
bool hasDesign(const MenuHarness& h, const std::string& id) {
    for (const auto& e : h.analytics.events())
        if (e.kind == engine::AnalyticsEvent::Kind::Design && e.id == id) return true;
    return false;
}

// The colour ("r,g,b") a small picture of the frame has at its top-left corner.
std::string cornerColour(const std::filesystem::path& dir) {
    const auto path = dir / "corner.png";
    EXPECT_TRUE(engine::writeScreenshot(path.string(), 54, 96));
    auto picture = ferlow::testing::golden_detail::load(path);
    if (!picture) return "no picture";
    const auto* p = ferlow::testing::golden_detail::px(*picture, 2, 2);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Looks the controller up afresh on each call, since it belongs to the scene. Call it only once
// the main menu is loaded: the result of the search is dereferenced directly.
ferlow::UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<ferlow::UIController>();
}

}  // namespace

// Only the nickname flag is set, so the introduction and the welcome dialogue are both still due,
// and the test meets them in that order.
TEST(MenuFlow, ANewPlayerGoesFromTheIntroThroughTheWelcomeIntoTheFirstLevel) {
    MenuHarness h([](GameState& s) { s.NicknameTutorialSeen = true; });
    ASSERT_TRUE(h.runUntilScene("0_Splash", 120));
    h.app().step(3);
    shot("splash_loading");
    ASSERT_TRUE(h.app().runUntil([&] { return h.shown("Splash Canvas/Play Holder/Play"); }, 600));
    shot("splash");
    ASSERT_TRUE(h.tap("Splash Canvas/Play Holder/Play"));
    ASSERT_TRUE(h.shown("Splash Popups/Popup Intro"));
    // The flag is already set while the introduction is open, before it is closed.
    EXPECT_TRUE(h.state().korvelInfoSeen);
    h.app().step(20);
    shot("intro");
    // A second press does nothing: the button acts once.
    EXPECT_FALSE(engine::SceneObject::find("Play")->component<engine::Button>()->interactable);
    ASSERT_TRUE(h.tap("Splash Popups/Popup Intro/Card/Close"));
    ASSERT_TRUE(h.runUntilScene("1_MainMenu", 600));
    h.app().step(2);
    // The start event is checked before the dialogue is played through, and the finish event after
    // it, which pins each one to its side of the dialogue.
    EXPECT_TRUE(hasDesign(h, "tutorial:start:welcome"));
    ASSERT_TRUE(h.finishDialogues());
    EXPECT_TRUE(hasDesign(h, "tutorial:finish:welcome"));
    // The end of the welcome picks level index 0 and records the forced start before the level
    // scene has loaded.
    EXPECT_TRUE(h.state().forcedBootToLevelZero);
    EXPECT_EQ(h.state().currentPlayLevel, 0);
    EXPECT_TRUE(h.runUntilScene("2_LevelPlayer", 600));
}

TEST(MenuFlow, TheLevelMapLocksShowsAndStarts) {
    MenuHarness h([](GameState& s) {
        s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
        s.RankingsButtonTutorialSeen = true;
    });
    ASSERT_TRUE(h.reachMenu());
    h.app().runFor(1.5);
    shot("menu_biometano");
    EXPECT_EQ(menu().view().sectionTitle->text, "Biomethane");

    ASSERT_TRUE(h.tap("Main Menu Canvas/World Pages/Content/Page 0/Open"));
    h.app().runFor(1.0);
    EXPECT_TRUE(h.shown("Level Map"));
    EXPECT_EQ(h.state().menuOpenDirectSection, 0);
    shot("levelmap_biometano_fresh");
    // Back down to the first levels, as a player would drag.
    auto* scroll = engine::SceneObject::find("Level Map")
                       ->component<ferlow::PopUp_Levels_Controller>()
                       ->levelScrollRect.get();
    scroll->stopMovement();
    scroll->setVerticalNormalizedPosition(0.0f);
    h.app().step(2);
    shot("levelmap_biometano_bottom");
    ASSERT_TRUE(h.tap("Level Map/Card/Path/Content/Biometano/Level 2"));
    h.app().step(5);
    ASSERT_TRUE(h.shown("Popups/PopUp OK"));
    EXPECT_EQ(engine::SceneObject::find("Popups")
                  ->findChild("PopUp OK/Card/Label")
                  ->component<engine::Text>()
                  ->text,
              "This level is still locked: finish the one before it first!");
    shot("levelmap_locked_message");
    ASSERT_TRUE(h.tap("Popups/PopUp OK/Card/OK"));
    h.app().runFor(0.3);  // the popup eases out
    EXPECT_FALSE(h.shown("Popups/PopUp OK"));

    ASSERT_TRUE(h.tap("Level Map/Card/Path/Content/Biometano/Level 1"));
    EXPECT_EQ(h.state().currentPlayLevel, 0);
    EXPECT_TRUE(h.runUntilScene("2_LevelPlayer", 600));
}

// Out of a level and into the menu, the screen passes through one colour: the board fades out
// into the loader, whose spinner turns over it while the menu loads, and the menu fades in from
// the same colour; no cut from one dark colour to another.
TEST(MenuFlow, LeavingALevelFadesThroughOneColourWithTheSpinnerOnTop) {
    MenuHarness h([](GameState& s) {
        s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
        s.RankingsButtonTutorialSeen = s.tutorialGameRoadsSeen = true;
    });
    ASSERT_TRUE(h.reachMenu());
    ASSERT_TRUE(h.tap("Main Menu Canvas/World Pages/Content/Page 0/Open"));
    h.app().runFor(1.0);
    auto* scroll = engine::SceneObject::find("Level Map")
                       ->component<ferlow::PopUp_Levels_Controller>()
                       ->levelScrollRect.get();
    scroll->stopMovement();
    scroll->setVerticalNormalizedPosition(0.0f);  // down to the first level
    h.app().step(2);
    ASSERT_TRUE(h.tap("Level Map/Card/Path/Content/Biometano/Level 1"));
    ASSERT_TRUE(h.runUntilScene("2_LevelPlayer", 600));
    auto controller = [] {
        engine::SceneObject* o = engine::SceneObject::find(ferlow::GameController::OBJECT_NAME);
        return o ? o->component<ferlow::GameController>() : nullptr;
    };
    ASSERT_TRUE(h.app().runUntil([&] { return controller() && controller()->uiEnabled; }, 6000));
    ferlow::testing::TempFolder dir("ferlow-leaving");

    controller()->closeLevelPlayer();
    ASSERT_TRUE(h.app().runUntil([&] { return controller()->view().loader->activeSelf(); }, 120));
    h.app().step();
    const std::string covered = cornerColour(dir.path());
    EXPECT_EQ(engine::UiSnapshot::hitAt({540, 960}).rfind("Loader", 0), 0u)
        << "the loader is on top, not " << engine::UiSnapshot::hitAt({540, 960});
    ASSERT_TRUE(h.runUntilScene("1_MainMenu", 600));
    EXPECT_EQ(cornerColour(dir.path()), covered) << "the menu's first frame against the covered level";
}
