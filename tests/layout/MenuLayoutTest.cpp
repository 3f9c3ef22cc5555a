// The front door's screens in each language and on a tall, a taller and a wide screen, read from
// the UI tree as the level's are (LayoutFaults): the splash, the three menu pages, both level
// maps fresh and with progress, a locked level's message and the settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "LayoutFaults.hpp"
#include "MenuHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/dialogue/ActorPanelController.hpp"
#include "game/dialogue/DialogueAutoPlayer.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/menu/Level_Progress_Controller.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"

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

// The parts of what lies under the dialogue that no figure may stand over, as far as they show.
using Keep = std::vector<std::pair<std::string, engine::Rect>>;

Keep mapBubbles() {
    Keep keep;
    engine::SceneObject* map = engine::SceneObject::find("Level Map");
    const engine::Rect view =
        canvasRect(map->component<PopUp_Levels_Controller>()->levelScrollRect->object());
    for (auto* world : map->componentsInChildren<Level_Progress_Controller>())
        for (const auto& ref : world->Levels) {
            const engine::SceneObject* bubble = ref.get();
            if (!bubble || !bubble->activeInHierarchy()) continue;
            const engine::Rect at = canvasRect(*bubble);
            if (overlaps(at, view)) keep.emplace_back(bubble->name(), at);
        }
    return keep;
}

// The rows the ranking list shows: its own box, which cuts off what is scrolled out of it.
Keep rankingRows() {
    auto* panel =
        engine::SceneObject::find("Main Menu Canvas")->componentInChildren<PopUp_Rankings_Controller>(true);
    if (!panel || !panel->rankingScrollView) return {};
    const engine::SceneObject& list = panel->rankingScrollView->object();
    if (!list.activeInHierarchy()) return {};
    return {{"the ranking rows", canvasRect(list)}};
}

// Plays the dialogue on stage line by line, pressing each line's next button (and the first
// answer) once the figures and the screen under them have come to rest, and reports every
// figure that stands over a part kept clear.
int playKeepingClear(MenuHarness& h, const std::string& where, const std::function<Keep()>& keep) {
    engine::SceneObject* stage = engine::SceneObject::find(DialogueStage::ObjectName);
    if (!stage) return 0;
    auto* panel = stage->componentInChildren<InteractiveTextController>(true);
    int lines = 0;
    for (int frame = 0; frame < 20000 && stage->activeSelf(); ++frame) {
        // The harness's presser would go on in the first frame: this one looks first.
        if (auto* presser = stage->component<DialogueAutoPlayer>()) presser->setEnabled(false);
        h.app().step();
        if (auto* choices = panel->multiChoiceButtonContainer.get();
            choices && choices->activeInHierarchy()) {
            h.app().runFor(0.3);
            panel->onMultiChoiceButtonClick(1);
            continue;
        }
        engine::SceneObject* next = panel->nextButton.get();
        if (!next || !next->activeInHierarchy()) continue;
        h.app().runFor(0.6);
        ++lines;
        for (auto* figure : stage->componentsInChildren<ActorPanelController>()) {
            if (!figure->picture || engine::Tween::isTweening(figure->object())) continue;
            const engine::Rect actor = canvasRect(figure->picture->object());
            for (const auto& [name, part] : keep())
                EXPECT_FALSE(overlaps(actor, part))
                    << where << " line " << lines << ": " << figure->object().name() << " stands over "
                    << name << " (figure " << actor.y << ".." << actor.y + actor.height << ", " << name << " "
                    << part.y << ".." << part.y + part.height << ")";
        }
        panel->onButtonClick();
    }
    return lines;
}

// The figures of the level map's and the rankings' dialogues stand clear of the map's bubbles
// and of the ranking rows. The figures stand where they stand in every language: one is enough.
TEST_P(MenuLayout, TheDialoguesFiguresStandClearOfTheBubblesAndTheRows) {
    for (int world : {0, 1}) {
        MenuHarness h(
            [world](GameState& s) {
                seen(s);
                s.setLevelStars(LevelId::regular(0, 0).key(), 3);
                (world == 0 ? s.tutorialWorld0Seen : s.tutorialWorld1Seen) = false;
            },
            "en");
        h.app().platform().setScreenSize(GetParam().size);
        ASSERT_TRUE(h.reachMenu());
        h.app().runFor(1.0);
        menu().onOpenLevels(world);
        const std::string where = std::string(GetParam().name) + " map " + std::to_string(world + 1);
        EXPECT_GT(playKeepingClear(h, where, mapBubbles), 1) << where << ": no dialogue";
    }
    // The rankings tutorial, over the offline service's list of players.
    const std::string backend = engine::Settings::get("backend");
    engine::Settings::set("backend", "offline");
    engine::Device::overrideReachability(true);
    {
        MenuHarness h(
            [](GameState& s) {
                seen(s);
                s.RankingsPageTutorialSeen = false;
                s.Player = Player{engine::Device::uniqueIdentifier(), "Player", 500};
                s.IsRegistered = true;
            },
            "en");
        h.app().platform().setScreenSize(GetParam().size);
        ASSERT_TRUE(h.reachMenu());
        h.app().runFor(1.0);
        menu().OnRankingsButtonPressed();
        engine::SceneObject* stage = menu().view().dramaticDialogueController.get();
        ASSERT_NE(stage, nullptr);
        ASSERT_TRUE(h.app().runUntil([&] { return stage->activeSelf(); }, 600)) << "no rankings tutorial";
        const std::string where = std::string(GetParam().name) + " rankings";
        ASSERT_TRUE(h.app().runUntil([] { return !rankingRows().empty(); }, 600)) << where << ": no rows";
        const float during = rankingRows()[0].second.height;
        EXPECT_GT(playKeepingClear(h, where, rankingRows), 1) << where << ": no dialogue";
        // The list has its length back once the tutorial is over.
        h.app().runFor(0.5);
        ASSERT_FALSE(rankingRows().empty()) << where;
        EXPECT_GT(rankingRows()[0].second.height, during) << where;
    }
    engine::Device::overrideReachability(std::nullopt);
    engine::Settings::set("backend", backend);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout,
                         ::testing::Values(Shape{"9x16", {1080, 1920}}, Shape{"9x19_5", {1080, 2340}},
                                           Shape{"3x4", {1440, 1920}}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Shape") + info.param.name;
                         });

}  // namespace
}  // namespace ferlow::testing
