// The menus' screens in each language, written as pictures for a look (FERLOW_MENU_SHOTS=DIR,
// and FERLOW_MENU_SIZE=1920x1080 for another window than the phone's 1080x1920); without the
// variable the test is skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "MenuHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/LevelId.hpp"

namespace {

using ferlow::GameState;
using ferlow::LevelId;
using ferlow::testing::MenuHarness;

// Both lookups are dereferenced unchecked, so call this only once the main menu scene is loaded,
// after reachMenu() or a wait for "1_MainMenu".
ferlow::UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<ferlow::UIController>();
}

// Leaves the level map at the foot of the path: position 0 is the bottom and 1 the top. Movement
// is stopped first, so that a scroll still under way cannot carry the content off again before the
// picture.
void toBottom() {
    auto* scroll = engine::SceneObject::find("Level Map")
                       ->component<ferlow::PopUp_Levels_Controller>()
                       ->levelScrollRect.get();
    scroll->stopMovement();
    scroll->setVerticalNormalizedPosition(0.0f);
}

void progress(GameState& s) {
    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
    s.RankingsButtonTutorialSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = true;
    // A rating of 4 counts as three stars, so these seven levels bring 3+3+2+3+1+3+2 = 17, short
    // of the 24 the first bonus level needs.
    const int first[] = {4, 4, 2, 4, 1, 4, 2};
    for (int i = 0; i < 7; ++i) {
        s.setLevelStars(LevelId::regular(0, i).key(), first[i]);
        // The fifth level is won but gets no score, which is what makes the map draw it as
        // unranked.
        if (i != 4) s.levelScores.set(LevelId::regular(0, i).key(), 500);
    }
    for (int i = 0; i < 3; ++i) {
        s.setLevelStars(LevelId::regular(1, i).key(), 4);
        s.levelScores.set(LevelId::regular(1, i).key(), 500);
    }
}

}  // namespace

// Each language goes through three separate harnesses, one per starting record, because a record
// is given only when its harness is built. Nothing is compared: the test fails only if a screen
// cannot be reached.
TEST(MenuPictures, EveryScreenInEachLanguage) {
    const char* dir = std::getenv("FERLOW_MENU_SHOTS");
    if (!dir) GTEST_SKIP() << "set FERLOW_MENU_SHOTS=DIR to write the pictures";
    for (const std::string lang : {"it", "en", "fr"}) {
        int width = 1080, height = 1920;
        // A value that does not parse leaves the defaults standing, and "800" alone would change
        // the width and keep the height of 1920.
        if (const char* size = std::getenv("FERLOW_MENU_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
        // The language is added to the name, so shot("splash") in Italian writes
        // DIR/splash_it.png. Names must differ within one language, or a later picture takes the
        // place of an earlier one.
        auto shot = [&](const std::string& name) {
            engine::writeScreenshot(std::string(dir) + "/" + name + "_" + lang + ".png", width, height);
        };
        {
            // A first start: the splash, its introduction, the fresh maps and a locked level.
            MenuHarness h([](GameState& s) { s.NicknameTutorialSeen = true; }, lang);
            h.app().platform().setScreenSize({width, height});
            ASSERT_TRUE(h.runUntilScene("0_Splash", 60));
            h.app().step(2);
            // The Play button stays hidden while the splash stands, so wait for it instead of
            // counting frames.
            ASSERT_TRUE(h.app().runUntil([&] { return h.shown("Splash Canvas/Play Holder/Play"); }, 600));
            h.app().step(2);
            shot("splash");
            ASSERT_TRUE(h.tap("Splash Canvas/Play Holder/Play"));
            h.app().runFor(0.5);
            shot("intro");
            ASSERT_TRUE(h.tap("Splash Popups/Popup Intro/Card/Close"));
            ASSERT_TRUE(h.runUntilScene("1_MainMenu", 600));
            // The box can be there before its first words, so wait for a line that is both visible
            // and filled. The lookup gives null until the dialogue stage exists.
            ASSERT_TRUE(h.app().runUntil(
                [&] {
                    auto* line = ferlow::testing::findPath("Dialogue Stage/Interaction/TextBox/LineOfText");
                    return line && line->activeInHierarchy() &&
                           !line->component<engine::Text>()->text.empty();
                },
                6000));
            shot("welcome_dialogue");
        }
        {
            MenuHarness h(
                [](GameState& s) {
                    // tutorialWorld0Seen can stay unset: without a won level, opening the first
                    // world's map does not start its introduction. The second world's would start
                    // on first opening, hence its flag on the next line.
                    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = true;
                    s.forcedBootToLevelZero = s.RankingsButtonTutorialSeen = s.tutorialWorld1Seen = true;
                },
                lang);
            h.app().platform().setScreenSize({width, height});
            ASSERT_TRUE(h.reachMenu());
            shot("menu_page1");
            menu().switchToEfficienzaEnergetica();
            // Time for the change of page to settle, so that the picture does not catch it half
            // way.
            h.app().runFor(0.6);
            shot("menu_page2");
            menu().switchToLocked();
            h.app().runFor(0.6);
            shot("menu_page3_locked");
            menu().switchToBiometano();
            h.app().runFor(0.6);
            menu().onOpenLevels(0);
            h.app().runFor(0.3);
            toBottom();
            h.app().step(2);
            shot("levelmap_biometano_fresh");
            // With no level won only Level 1 is open, so clicking Level 3 brings up the locked
            // message instead of starting a level.
            engine::SceneObject::find("Level Map")
                ->findChild("Card/Path/Content/Biometano/Level 3")
                ->component<engine::Button>()
                ->click();
            h.app().runFor(0.3);
            shot("locked_message");
            // The message has to go before the next map is opened, or it would stand over the
            // following pictures.
            h.tap("Popups/PopUp OK/Card/OK");
            menu().onCloseLevels();
            menu().onOpenLevels(1);
            h.app().runFor(0.3);
            toBottom();
            h.app().step(2);
            shot("levelmap_efficienza_fresh");
            menu().onCloseLevels();
            menu().onOpenSettings();
            h.app().runFor(0.3);
            shot("settings");
        }
        {
            // A player some way in: pictures grown, stars on the maps, an unranked level.
            MenuHarness h(progress, lang);
            h.app().platform().setScreenSize({width, height});
            ASSERT_TRUE(h.reachMenu());
            shot("menu_page1_progress");
            menu().onOpenLevels(0);
            h.app().runFor(0.4);
            toBottom();
            h.app().runFor(0.5);
            shot("levelmap_biometano_progress");
            menu().onCloseLevels();
            menu().onOpenLevels(1);
            h.app().runFor(0.4);
            toBottom();
            h.app().runFor(0.5);
            shot("levelmap_efficienza_progress");
            // The bonus levels' message, from the top of the path.
            engine::SceneObject::find("Level Map")
                ->findChild("Card/Path/Content/Efficienza/Bonus 1")
                ->component<engine::Button>()
                ->click();
            // The click went straight to the button's component, so the map did not have to be
            // scrolled up from the bottom. Three levels at three stars make 9, so the bonus level
            // is still locked and answers with its message.
            h.app().runFor(0.3);
            shot("bonus_locked_message");
        }
    }
}
