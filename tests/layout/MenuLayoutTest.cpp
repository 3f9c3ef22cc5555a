// The front door's screens in each language and on a tall, a taller and a wide screen, read from
// the UI tree as the level's are (LayoutFaults): the splash, the three menu pages, both level
// maps fresh and with progress, a locked level's message and the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LayoutFaults.hpp"
#include "MenuHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"

namespace ferlow::testing {
namespace {

struct Shape {
    const char* name;
    glm::ivec2 size;
};

UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<UIController>();
}

void seen(GameState& s) {
    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
    s.RankingsButtonTutorialSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = true;
}

void progress(GameState& s) {
    seen(s);
    for (int i = 0; i < 6; ++i) s.setLevelStars(LevelId::regular(0, i).key(), 4);
    for (int i = 0; i < 3; ++i) s.setLevelStars(LevelId::regular(1, i).key(), 2);
}

void scrollMapTo(float at) {
    auto* scroll =
        engine::SceneObject::find("Level Map")->component<PopUp_Levels_Controller>()->levelScrollRect.get();
    scroll->stopMovement();
    scroll->setVerticalNormalizedPosition(at);
}

class MenuLayout : public ::testing::TestWithParam<Shape> {
protected:
    void check(MenuHarness& h, const std::string& screen, const std::string& language) {
        h.app().step();
        for (const std::string& fault : layoutFaults())
            ADD_FAILURE() << GetParam().name << " " << language << " " << screen << ": " << fault;
    }
};

TEST_P(MenuLayout, EveryScreenOfTheMenusFitsInEveryLanguage) {
    for (const std::string language : {"it", "en", "fr"}) {
        {
            MenuHarness h([](GameState& s) { s.NicknameTutorialSeen = true; }, language);
            h.app().platform().setScreenSize(GetParam().size);
            ASSERT_TRUE(h.runUntilScene("0_Splash", 60));
            ASSERT_TRUE(h.app().runUntil([&] { return h.shown("Splash Canvas/Play Holder/Play"); }, 600));
            h.app().runFor(0.5);
            check(h, "splash", language);
        }
        for (auto prepare : {&seen, &progress}) {
            const std::string state = prepare == &seen ? "fresh" : "progress";
            MenuHarness h(prepare, language);
            h.app().platform().setScreenSize(GetParam().size);
            ASSERT_TRUE(h.reachMenu());
            h.app().runFor(1.0);
            check(h, "menu page 1 " + state, language);
            menu().switchToEfficienzaEnergetica();
            h.app().runFor(1.0);
            check(h, "menu page 2 " + state, language);
            menu().switchToLocked();
            h.app().runFor(1.0);
            check(h, "menu page 3 " + state, language);
            menu().switchToBiometano();
            h.app().runFor(1.0);
            for (int world : {0, 1}) {
                menu().onOpenLevels(world);
                h.app().runFor(0.5);
                for (float at : {0.0f, 0.5f, 1.0f}) {
                    scrollMapTo(at);
                    h.app().runFor(0.3);
                    check(h, "map " + std::to_string(world + 1) + " " + state + " at " + std::to_string(at),
                          language);
                }
                menu().onCloseLevels();
                h.app().runFor(0.6);
            }
            menu().onOpenSettings();
            h.app().runFor(0.6);
            check(h, "settings " + state, language);
            menu().onCloseSettings();
            h.app().runFor(0.6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout,
                         ::testing::Values(Shape{"9x16", {1080, 1920}}, Shape{"9x19_5", {1080, 2340}},
                                           Shape{"3x4", {1440, 1920}}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Shape") + info.param.name;
                         });

}  // namespace
}  // namespace ferlow::testing
