// The game's popups answer one press: a double tap, or a tap and Escape in the same frame (Escape
// presses a popup's No, OK or Continue), runs one action and closes the popup once, with the
// game's motion and without any.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Motion.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/GameInterface.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/PausePopup.hpp"
#include "game/level/PopUp_Pause_Controller.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/LevelMapPopup.hpp"
#include "game/menu/PopUp_BonusLevelBlocked_Controller.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/UiKit.hpp"

namespace {

using engine::SceneObject;

// Opens a popup under the container; each of its actions notes its name in `ran`.
using Opener = std::function<void(SceneObject& container, std::vector<std::string>& ran)>;

// A popup's name serves twice: as the trace label and, joined to `tapped`, as the path to the
// button, for example "PopUp YesNo/Card/Yes".
struct Case {
    const char* popup;
    Opener open;
    const char* tapped;  // the button the finger lifts over, in the frame Escape goes down
};

void note(std::vector<std::string>& ran, const char* what) {
    ran.emplace_back(what);
}

// Each opener's callbacks hold `ran` by reference, so the caller's vector has to outlive the
// popup. Except in the OK-only popups, the tapped button and Escape ask for different actions, so
// a double run shows up as two names.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"PopUp YesNo",
         [](SceneObject& c, std::vector<std::string>& ran) {
             ferlow::Popups::open<ferlow::PopUp_YesNo_Controller>(
                 ferlow::Popups::yesNo(), &c, "Sure?", [&ran](auto&) { note(ran, "yes"); },
                 [&ran](auto&) { note(ran, "no"); });
         },
         "Card/Yes"},
        {"PopUp OK",
         [](SceneObject& c, std::vector<std::string>& ran) {
             ferlow::Popups::open<ferlow::PopUp_OK_Controller>(ferlow::Popups::ok(), &c, "Done",
                                                               [&ran](auto&) { note(ran, "ok"); });
         },
         "Card/OK"},
        {"PopUp Pause",
         [](SceneObject& c, std::vector<std::string>& ran) {
             ferlow::Popups::open<ferlow::PopUp_Pause_Controller>(
                 ferlow::pausePopup(), &c, [&ran](auto&) { note(ran, "quit"); },
                 [&ran](auto&) { note(ran, "continue"); });
         },
         "Card/Quit"},
        {"PopUp BonusLevelBlocked",
         [](SceneObject& c, std::vector<std::string>& ran) {
             ferlow::Popups::open<ferlow::PopUp_BonusLevelBlocked_Controller>(
                 ferlow::LevelMapPopup::bonusLevelBlocked(), &c, "Locked", 3,
                 [&ran](auto&) { note(ran, "ok"); });
         },
         "Card/OK"},
    };
    return all;
}

// The parameter decides whether the game's interface is installed. `app` is a member, so it exists
// before SetUp and outlives TearDown.
class PopupButtons : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The service is shared by the whole process, so only the first test to get here creates
        // it.
        if (!ferlow::Service::IsInstantiated()) ferlow::Service::CreateInstance("en");
        if (GetParam()) ferlow::installGameInterface();
    }
    void TearDown() override {
        // Both settings are process-wide. Clearing them keeps one run's motion and press feedback
        // out of the next test, whichever order the tests run in.
        engine::Motion::vocabulary() = {};
        engine::Selectable::pressFeedback() = nullptr;
    }
    engine::HeadlessApp app{{1080, 1920}};
};

TEST_P(PopupButtons, ATapWithEscapeOrASecondTapRunsOneActionAndClosesOnce) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.popup);
        SceneObject& container = ferlow::UiKit::canvas("Popups", 300);
        std::vector<std::string> ran;
        c.open(container, ran);
        app.runFor(0.5);  // fully open
        SceneObject* button = container.findChild(std::string(c.popup) + "/" + c.tapped);
        ASSERT_NE(button, nullptr);
        // Read once, while the popup is open, so the second tap lands on the same spot even if the
        // card has begun to leave.
        const glm::vec2 at = *ferlow::LevelAutoplay::screenPositionOfUi(*button);
        // One pass is three frames: finger down, finger up together with Escape down, then Escape
        // up. The last frame makes Escape a new press in the second pass. Touch and pointer are
        // queued side by side so that both describe the same finger.
        for (int tap = 0; tap < 2; ++tap) {
            engine::Input::queueTouch(0, engine::TouchPhase::Began, at);
            engine::Input::queuePointer(at, true);
            app.step();
            engine::Input::queueTouch(0, engine::TouchPhase::Ended, at);
            engine::Input::queuePointer(at, false);
            engine::Input::queueKey(engine::Key::Escape, true);
            app.step();
            engine::Input::queueKey(engine::Key::Escape, false);
            app.step();
        }
        // Which action won is left open; only the count matters. Stopping here also ensures that
        // `ran.back()` below has an element to read.
        ASSERT_EQ(ran.size(), 1u);
        app.runFor(0.5);
        // Half a second on, the popup must be gone and nothing more may have run while it closed.
        EXPECT_EQ(container.findChild(c.popup), nullptr);
        EXPECT_EQ(ran.size(), 1u) << ran.back();
        // The container goes at the end of each pass, before `ran` leaves scope, so the next popup
        // starts in a fresh one.
        SceneObject::destroy(container);
        app.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Motion, PopupButtons, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GameMotion" : "NoMotion"; });

}  // namespace
