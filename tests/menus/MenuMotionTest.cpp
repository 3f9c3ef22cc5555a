// The menus move and answer: every popup and panel of the main menu looks different in each of
// its first frames (it eases in, never just appears), and a press on any button or switch there
// plays the tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "MenuHarness.hpp"
#include "TempFolder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/SilentMixer.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Motion.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/menu/PopUp_Settings_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/ui/GameMotion.hpp"

namespace {

using ferlow::GameState;
using ferlow::testing::MenuHarness;

ferlow::UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<ferlow::UIController>();
}

void seenEverything(GameState& s) {
    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
    s.RankingsButtonTutorialSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = true;
}

// A small picture of the frame, as bytes: two frames that look alike give the same bytes.
std::string frame(const std::filesystem::path& dir, int n) {
    const auto path = dir / ("frame" + std::to_string(n) + ".png");
    EXPECT_TRUE(engine::writeScreenshot(path.string(), 108, 192));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(MenuMotion, EveryPopupAndPanelMovesInItsFirstFrames) {
    MenuHarness h(seenEverything);
    ASSERT_TRUE(h.reachMenu());
    h.app().runFor(1.0);
    ferlow::testing::TempFolder dir("ferlow-motion");
    struct Case {
        const char* name;
        std::function<void()> open, close;
    };
    const std::vector<Case> cases = {
        {"settings", [] { menu().onOpenSettings(); }, [] { menu().onCloseSettings(); }},
        {"level map", [] { menu().onOpenLevels(0); }, [] { menu().onCloseLevels(); }},
        {"question", [] { menu().onLegalNotes(); }, [&] { h.tap("Popups/PopUp YesNo/Card/No"); }},
        {"message", [] { menu().openOkPopup("A message", {}); }, [&] { h.tap("Popups/PopUp OK/Card/OK"); }},
        {"bonus level", [] { menu().OpenBonusLevelBlockedPopup("Locked", 3, {}); },
         [&] { h.tap("Popups/PopUp BonusLevelBlocked/Card/OK"); }},
    };
    for (const Case& c : cases) {
        c.open();
        std::vector<std::string> frames;
        for (int n = 0; n < 4; ++n) {
            h.app().step(1);
            frames.push_back(frame(dir.path(), n));
        }
        for (int n = 1; n < 4; ++n)
            EXPECT_NE(frames[n], frames[n - 1]) << c.name << ": frames " << n - 1 << " and " << n;
        h.app().runFor(0.6);
        c.close();
        h.app().runFor(0.6);
    }
}

TEST(MenuMotion, APressOnAnyButtonOfTheMenuPlaysTheTap) {
    MenuHarness h(seenEverything);
    ASSERT_TRUE(h.reachMenu());
    h.app().runFor(1.0);
    auto* mixer = engine::SilentMixer::active();
    ASSERT_NE(mixer, nullptr);
    // Every widget of the menu that a press would reach (the legal links' buttons are
    // see-through: only their labels show).
    std::vector<engine::SceneObject*> widgets;
    std::function<void(engine::SceneObject&)> collect = [&](engine::SceneObject& o) {
        if (!o.activeSelf()) return;
        if (auto* s = o.component<engine::Selectable>(); s && s->wantsPress()) widgets.push_back(&o);
        for (const auto& child : o.children()) collect(*child);
    };
    collect(*engine::SceneObject::find("Main Menu Canvas"));
    std::set<const engine::SceneObject*> pressed;
    for (engine::SceneObject* o : widgets) {
        const auto at = ferlow::LevelAutoplay::screenPositionOfUi(*o);
        const engine::Graphic* hit = at ? engine::EventSystem::raycast(*at) : nullptr;
        if (!hit || (&hit->object() != o && !hit->object().isChildOf(*o))) continue;  // off screen
        const size_t before = mixer->plays("button_tap").size();
        // A press that slides off the widget: the tap sounds at the press, and nothing opens.
        h.app().drag(*at, *at + glm::vec2(0, 400), 4);
        h.app().step(2);
        EXPECT_EQ(mixer->plays("button_tap").size(), before + 1) << o->name();
        pressed.insert(o);
    }
    EXPECT_GE(pressed.size(), 9u);  // the top bar, the world's button, the page buttons, the links
}

TEST(MenuMotion, ReduceMotionIsSavedAndKeepsOnlyTheFades) {
    MenuHarness h(seenEverything);
    ASSERT_TRUE(h.reachMenu());
    h.app().runFor(1.0);
    menu().onOpenSettings();
    h.app().runFor(0.6);
    auto* settings =
        engine::SceneObject::find("Settings Popup")->component<ferlow::PopUp_Settings_Controller>();
    ASSERT_TRUE(settings && settings->reduceMotion);
    EXPECT_FALSE(settings->reduceMotion->isOn());
    settings->reduceMotion->setIsOn(true);
    EXPECT_TRUE(engine::Motion::vocabulary().reduced);
    EXPECT_EQ(engine::Preferences::getInt(ferlow::GameMotion::PreferenceKey), 1);
    menu().onCloseSettings();
    h.app().runFor(0.6);

    // A popup now fades in at its own size.
    menu().openOkPopup("A message", {});
    h.app().step(3);
    engine::SceneObject* popup = engine::SceneObject::find("Popups")->findChild("PopUp OK");
    ASSERT_TRUE(popup);
    EXPECT_LT(popup->component<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(popup->findChild("Card")->transform().localScale().x, 1.0f);
    h.app().runFor(0.6);
    h.tap("Popups/PopUp OK/Card/OK");
    h.app().runFor(0.6);

    // Switched back off, the game's own motion returns.
    menu().onOpenSettings();
    h.app().runFor(0.6);
    EXPECT_TRUE(settings->reduceMotion->isOn());
    settings->reduceMotion->setIsOn(false);
    EXPECT_FALSE(engine::Motion::vocabulary().reduced);
    EXPECT_EQ(engine::Preferences::getInt(ferlow::GameMotion::PreferenceKey), 0);
}

}  // namespace
