// The nickname screen on the headless runner, with a backend whose answers each test gives: the
// checks before any call, every answer of GetPlayer and ValidateNickname, skip, late replies,
// the input field, the tutorial and the way to the main menu.
#include <gtest/gtest.h>

#include "GoldenImage.hpp"
#include "RankingsFixture.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Service.hpp"
#include "game/nickname/NicknameController.hpp"
#include "game/nickname/NicknameScene.hpp"
#include "game/ui/MessageColors.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow {
namespace {

using testing::findPath;
using testing::kDevice;

// Drives the screen by taps and queued text while the test itself plays the service. A confirm
// leaves a recorded call in the scripted backend, and the test answers it through
// backend().last(name) at the moment it chooses, so slow, late and failed answers need no real
// waiting. Outcomes are read from the controller's widgets, the live state, the stored state, the
// log and the sounds played. The fixture's helpers reach all of these through world, which open()
// creates, so open() has to come first. An answer is usually followed by one step before popups or
// messages are checked.
std::string text(const char* key) {
    return Service::Instance()->GetText(key);
}

// There is no SetUp: world stays null until a test calls open() with the starting state it needs.
// Tests that need several fresh starts call open() again in a loop.
class NicknameTest : public ::testing::Test {
protected:
    // The screen, idle after its fade in.
    void open(std::function<void(GameState&)> prepare = [](GameState& s) { s.NicknameTutorialSeen = true; }) {
        // The old world is destroyed before the new one is built. With make_unique alone the new
        // world would be constructed first and the two would exist side by side for a moment.
        world.reset();
        // The null third option is where the HTTPS tests put a real client; here the calls end in
        // the scripted backend. The default prepare marks the tutorial as seen, so a test that
        // passes its own must set that flag too unless it wants the dialogue.
        world = std::make_unique<testing::RankingsWorld>(testing::WorldOptions{
            {{Constants::SCENE_NICKNAME, buildNicknameScene}}, std::move(prepare), nullptr});
        ASSERT_TRUE(app().runUntil([&] { return world->activeSceneIs(Constants::SCENE_NICKNAME); }, 60));
        app().runFor(1.5);
    }
    engine::HeadlessApp& app() { return world->app(); }
    testing::ScriptedBackend& backend() { return world->backend(); }
    // Looked up by name on each call rather than kept, because every open() builds the screen
    // anew. It dereferences the result at once, so use it only while the nickname canvas exists.
    NicknameController& controller() {
        return *engine::SceneObject::find("Nickname Canvas")->component<NicknameController>();
    }
    engine::InputField& field() { return *controller().nicknameInputField; }

    // Goes the way of a real keyboard: the tap gives the field focus and the queued text arrives
    // on the next step. Typing adds to what the field already holds, whereas setText() replaces
    // it.
    void type(const std::string& utf8) {
        world->tap("Nickname Canvas/Card/Nickname Field");
        engine::Input::queueText(utf8);
        app().step();
    }
    void confirm() { world->tap("Nickname Canvas/Card/Confirm"); }
    // The path starts at the popup's name, as in "PopUp OK/Card/OK". The step after the tap gives
    // the answer a frame to take effect, so a test can check at once that the popup has gone.
    void press(const std::string& popupButton) {
        world->tap("Popups/" + popupButton);
        app().step();
    }
    // A missing popup gives a readable string, so the comparison fails with a message instead of a
    // crash. The yes/no controller is tried first, and a popup without one is taken to be the OK
    // kind.
    std::string popupText(const char* popup) {
        engine::SceneObject* p = findPath(std::string("Popups/") + popup);
        if (!p) return "(no popup)";
        if (auto* c = p->component<PopUp_YesNo_Controller>()) return c->text->text;
        return p->component<PopUp_OK_Controller>()->text->text;
    }
    std::string message() { return controller().errorText->text; }
    bool messageShown() { return controller().errorBackgroundImage->object().activeSelf(); }
    engine::Color messageColour() { return controller().errorBackgroundImage->color; }
    // Busy means both at once: the loader is shown and the confirm button is hidden. If either
    // half is not so, this returns false.
    bool busy() {
        return controller().confirmButtonLoader->activeSelf() &&
               !controller().confirmButton->object().activeSelf();
    }
    bool reachesMainMenu() {
        return app().runUntil([&] { return world->activeSceneIs("1_MainMenu"); }, 600);
    }
    // The count runs on through the whole test, so a test that presses several buttons takes the
    // count beforehand and expects one more.
    size_t played(const char* clip) { return world->mixer().plays(clip).size(); }

    std::unique_ptr<testing::RankingsWorld> world;
};

TEST_F(NicknameTest, OpensWithMusicAndHoldsTheMainMenuBackUntilItLeaves) {
    open();
    EXPECT_EQ(played("menu"), 1u);
    EXPECT_FALSE(messageShown());
    EXPECT_FALSE(controller().confirmButtonLoader->activeSelf());
    EXPECT_TRUE(controller().confirmButton->object().activeSelf());
    EXPECT_FALSE(findPath("Fader")) << "the curtain is lifted and hidden";
    ASSERT_TRUE(controller().sceneLoader);
    // The main menu is already being loaded but may not activate yet. The long run further down
    // shows that this hold keeps the nickname screen in place.
    EXPECT_FALSE(controller().sceneLoader->allowSceneActivation);
    world->picture("nickname_empty");
    app().runFor(3.0);
    EXPECT_TRUE(world->activeSceneIs(Constants::SCENE_NICKNAME));
}

TEST_F(NicknameTest, ConfirmChecksTheTextInOrderBeforeAnyCall) {
    open();
    struct Case {
        const char* typed;
        bool reachable;
        const char* key;
        engine::Color colour;
    };
    // The pairs with and without a network pin the order of the checks. Empty text gives the
    // subtitle even when offline, and "x-y" offline gives the character error, so the text is
    // judged first. Only "AbC123", which passes both text checks, gets as far as the network
    // error.
    const Case cases[] = {
        {"", true, "nickname_subtitle", Constants::InfoColor},
        {"", false, "nickname_subtitle", Constants::InfoColor},
        {"a b", true, "nickname_error_alpha", Constants::ErrorColor},
        {"Jos\xc3\xa9", true, "nickname_error_alpha", Constants::ErrorColor},  // é
        {"under_score", true, "nickname_error_alpha", Constants::ErrorColor},
        {"Ann\xf0\x9f\x98\x80", true, "nickname_error_alpha", Constants::ErrorColor},  // an emoji
        {"x-y", false, "nickname_error_alpha", Constants::ErrorColor},
        {"AbC123", false, "nickname_error_network_retry", Constants::ErrorColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field().setText(c.typed);
        // The override outlasts the case, so each pass sets it anew, and it is put back to true
        // before the final confirm.
        engine::Device::overrideReachability(c.reachable);
        const size_t clicks = played("menu_window_open");
        confirm();
        EXPECT_EQ(message(), text(c.key));
        EXPECT_TRUE(messageShown());
        EXPECT_EQ(messageColour(), c.colour);
        EXPECT_TRUE(engine::Tween::isTweening(field().object())) << "the field shakes";
        EXPECT_EQ(played("menu_window_open"), clicks + 1);
        EXPECT_FALSE(busy());
        // Lets the shake finish so that the picture and the golden frame show the field at rest.
        app().runFor(0.6);
        // The suffix depends on the typed text: an empty field gives "nickname_subtitle_empty",
        // while "a b" gives plain "nickname_error_alpha".
        world->picture(std::string(c.key) + (c.typed[0] ? "" : "_empty"));
        // Several cases end in the same message, but the frame also shows the typed text, so only
        // this one is compared with the golden image.
        if (std::string(c.typed) == "a b")
            ferlow::testing::expectFrameMatchesGolden(
                std::filesystem::path(FERLOW_TEST_SOURCE_DIR) / "tests/rankings/golden/nickname_error.png",
                "rankings", "nickname_error", {540, 960}, {0.003, 2.0});
    }
    // None of the eight refused texts may have reached the service, since the local checks come
    // before the look-up.
    EXPECT_TRUE(backend().calls.empty());
    // Letters of both cases and digits pass the local check.
    engine::Device::overrideReachability(true);
    // The same text was refused a moment ago only because the device was offline. With the network
    // back it goes through, so nothing else stood in its way.
    field().setText("AbC123");
    confirm();
    EXPECT_FALSE(messageShown());
    EXPECT_TRUE(busy());
    world->picture("nickname_busy");
    // Only the look-up is sent at first. The nickname check waits for its answer, because a known
    // device needs no check.
    EXPECT_EQ(backend().ops(), std::vector<std::string>{"GetPlayer"});
    EXPECT_EQ(backend().last("GetPlayer").arg, kDevice);
}

TEST_F(NicknameTest, RepeatedShakesLeaveTheFieldWhereItRests) {
    open();
    const glm::vec3 rest = field().object().transform().localPosition();
    for (int i = 0; i < 4; ++i) {
        // The field is empty, so each confirm is refused with a shake. They come three frames
        // apart: a shake that took its starting point from wherever the field happened to be could
        // leave it displaced, which the exact comparison at the end would show.
        confirm();
        app().step(3);
    }
    app().runFor(1.0);
    EXPECT_EQ(field().object().transform().localPosition(), rest);
}

TEST_F(NicknameTest, AKnownDeviceIsRegisteredUnderTheServicesNickname) {
    open();
    const Player before = world->state().Player;
    type("Whatever");
    confirm();
    // The service knows the device, so its record wins: the typed "Whatever" is dropped, and the
    // name and the score of 4200 both come from this answer.
    backend().last("GetPlayer").playerFound(Player{kDevice, "Bob", 4200});
    app().step();
    EXPECT_TRUE(world->log.contains("Player already registered as Bob"));
    EXPECT_EQ(backend().ops(), std::vector<std::string>{"GetPlayer"}) << "no nickname check";
    EXPECT_TRUE(world->state().IsRegistered);
    EXPECT_EQ(world->state().Player, (Player{kDevice, "Bob", 4200}));
    // The stored copy is checked apart from the live one, because registering in memory without
    // saving would still pass the checks above.
    EXPECT_TRUE(world->storedState().IsRegistered);
    EXPECT_EQ(world->storedState().Player.Nickname, "Bob");
    EXPECT_NE(before.Nickname, "Bob");
    EXPECT_EQ(popupText("PopUp OK"), Message::Format(text("player_found"), {"Bob"}));
    // The comparison above would also hold if the translated text had no place for a name, as both
    // sides would then lack it. This makes sure the name really appears.
    EXPECT_NE(popupText("PopUp OK").find("Bob"), std::string::npos);
    EXPECT_TRUE(busy()) << "the busy indicator stays until the screen goes";
    world->picture("nickname_player_found");

    const size_t clicks = played("menu_window_open");
    press("PopUp OK/Card/OK");
    EXPECT_EQ(played("menu_window_open"), clicks + 1);
    EXPECT_TRUE(reachesMainMenu());
}

TEST_F(NicknameTest, AnAdmittedNicknameIsTakenOnlyAfterYes) {
    open();
    const Player before = world->state().Player;
    type("Alice42");
    confirm();
    // An empty answer means that the device is unknown. The nickname check goes out from within
    // this very call, which is why the next line can look for it without a step.
    backend().last("GetPlayer").playerFound(std::nullopt);
    ASSERT_EQ(backend().ops(), (std::vector<std::string>{"GetPlayer", "ValidateNickname"}));
    EXPECT_EQ(backend().last("ValidateNickname").arg, "Alice42");
    EXPECT_TRUE(busy());
    backend().last("ValidateNickname").nicknameChecked(true);
    app().step();
    EXPECT_FALSE(busy());
    EXPECT_EQ(popupText("PopUp YesNo"), text("confirm_popup"));
    world->picture("nickname_confirm_popup");

    // No: the screen stays as it was, the text too, nothing registered.
    press("PopUp YesNo/Card/No");
    EXPECT_EQ(played("menu_window_close"), 1u);
    EXPECT_FALSE(findPath("Popups/PopUp YesNo"));
    EXPECT_EQ(field().text(), "Alice42");
    EXPECT_FALSE(world->state().IsRegistered);
    EXPECT_FALSE(world->storedState().IsRegistered);
    app().runFor(2.0);
    EXPECT_TRUE(world->activeSceneIs(Constants::SCENE_NICKNAME));

    // Again, and yes: registered under the typed name, the device and score kept.
    confirm();
    // After a No nothing is carried over: the second confirm starts again with the look-up. The
    // first round's calls are still in the list, and last() picks the newest of each kind.
    backend().last("GetPlayer").playerFound(std::nullopt);
    // The field changed while the service answered: the admitted name is the one kept.
    field().setText("Edited");
    backend().last("ValidateNickname").nicknameChecked(true);
    app().step();
    press("PopUp YesNo/Card/Yes");
    // The name is claimed at once, with the player's score; registered only once stored.
    ASSERT_EQ(backend().last("UpdatePlayer").player, (Player{kDevice, "Alice42", before.Score}));
    EXPECT_TRUE(busy());
    EXPECT_FALSE(world->state().IsRegistered);
    // The claim went out without a secret and the answer brings one. Both the live and the stored
    // player must take over the service's record, not the one that was sent.
    backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", before.Score, "s3cret"});
    EXPECT_TRUE(world->log.contains("Nickname confirmed: Alice42"));
    EXPECT_TRUE(world->state().IsRegistered);
    EXPECT_EQ(world->state().Player, (Player{kDevice, "Alice42", before.Score, "s3cret"}));
    EXPECT_EQ(world->storedState().Player.Nickname, "Alice42");
    EXPECT_EQ(world->storedState().Player.Secret, "s3cret");
    EXPECT_TRUE(reachesMainMenu());
}

// The service says why it refuses a name, when it checks it and when the claim finds it taken
// meanwhile; the player stays on the field with words for that reason.
TEST_F(NicknameTest, EachRefusalHasItsOwnWordsAndKeepsTheField) {
    struct Case {
        bool atClaim;  // refused by the claim (409) rather than by the check
        std::string reason;
        const char* key;
    };
    const Case cases[] = {
        {false, "taken", "nickname_error_taken"},
        {false, "length", "nickname_error_length"},
        {false, "not_allowed", "nickname_error_not_allowed"},
        {false, "", "nickname_error_not_admitted"},  // a service that gives no reason
        {true, "taken", "nickname_error_taken"},
        {true, "not_allowed", "nickname_error_not_allowed"},
    };
    // All cases run on one screen, so each of them also shows that the refusal before it left the
    // field and the button usable.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason + (c.atClaim ? " at the claim" : " at the check"));
        // Typing adds to the text, so without this the second case would send "Bob77Bob77".
        field().setText("");
        type("Bob77");
        confirm();
        backend().last("GetPlayer").playerFound(std::nullopt);
        // A refusal by the check comes before any popup. To be refused at the claim, the name must
        // first be admitted and confirmed with Yes, and only then does UpdatePlayer exist to be
        // failed.
        if (!c.atClaim) {
            backend().last("ValidateNickname").nicknameChecked(false, c.reason);
        } else {
            backend().last("ValidateNickname").nicknameChecked(true);
            app().step();
            press("PopUp YesNo/Card/Yes");
            // The wording in the failure is the same for both claim cases, while the expected
            // message differs, so the screen has to choose its text by the reason.
            backend()
                .last("UpdatePlayer")
                .failed(BackendFailure{"This nickname is already taken", 409, c.reason});
        }
        app().step();
        EXPECT_EQ(message(), text(c.key));
        EXPECT_EQ(messageColour(), Constants::ErrorColor);
        EXPECT_FALSE(busy());
        EXPECT_EQ(field().text(), "Bob77");
        EXPECT_FALSE(world->state().IsRegistered);
        EXPECT_TRUE(world->activeSceneIs(Constants::SCENE_NICKNAME));
        // The reasons "taken" and "not_allowed" occur both at the check and at the claim, and the
        // suffix keeps their pictures apart.
        world->picture(std::string(c.key) + (c.atClaim ? "_at_claim" : ""));
    }
}

// Sent back here by the rankings because the service refuses the registered name: the device
// is not looked up again (it would come back under the refused name), only the new name claimed.
TEST_F(NicknameTest, ARegisteredPlayerSentBackPicksANewNameWithoutALookUp) {
    // This replaces the default prepare, so the tutorial flag is set here as well. IsRegistered is
    // what makes the confirm go straight to the nickname check.
    open([](GameState& s) {
        s.IsRegistered = true;
        s.NicknameTutorialSeen = true;
        s.Player = {kDevice, "F0ck", 4200, "s3cret"};
    });
    type("Fox42");
    confirm();
    ASSERT_EQ(backend().ops(), (std::vector<std::string>{"ValidateNickname"}));
    backend().last("ValidateNickname").nicknameChecked(true);
    app().step();
    press("PopUp YesNo/Card/Yes");
    // Only the name changes: the claim carries the device, the score of 4200 and the secret from
    // the existing record.
    EXPECT_EQ(backend().last("UpdatePlayer").player, (Player{kDevice, "Fox42", 4200, "s3cret"}));
    backend().last("UpdatePlayer").playerStored({kDevice, "Fox42", 4200, "s3cret"});
    EXPECT_EQ(world->storedState().Player, (Player{kDevice, "Fox42", 4200, "s3cret"}));
    EXPECT_TRUE(reachesMainMenu());
}

TEST_F(NicknameTest, ARefusedNicknameIsReportedAndNothingStored) {
    open();
    type("Brusk");
    confirm();
    backend().last("GetPlayer").playerFound(std::nullopt);
    // No reason is passed at all here, and the screen falls back to the same general words as for
    // an empty reason.
    backend().last("ValidateNickname").nicknameChecked(false);
    app().step();
    EXPECT_EQ(message(), text("nickname_error_not_admitted"));
    EXPECT_EQ(messageColour(), Constants::ErrorColor);
    EXPECT_FALSE(busy());
    EXPECT_FALSE(findPath("Popups/PopUp YesNo"));
    EXPECT_FALSE(world->state().IsRegistered);
    world->picture("nickname_error_not_admitted");
    // Ending the edit hides the message.
    type("x");
    // Typing gave the field focus, so this ends a real edit. The message must be emptied as well
    // as hidden.
    field().deactivate();
    EXPECT_FALSE(messageShown());
    EXPECT_EQ(message(), "");
}

TEST_F(NicknameTest, AFailedCallIsLoggedAndOffersARetry) {
    open();
    for (const char* failing : {"GetPlayer", "ValidateNickname"}) {
        SCOPED_TRACE(failing);
        // Both passes share one screen and one log. Without clearing, the second pass would count
        // two errors where one is expected.
        backend().calls.clear();
        world->log.clear();
        field().setText("Alice42");
        confirm();
        // ValidateNickname is called only once the look-up has found nobody, so that answer has to
        // come first.
        if (std::string(failing) == "ValidateNickname") backend().last("GetPlayer").playerFound(std::nullopt);
        backend().last(failing).failed("boom");
        app().step();
        EXPECT_TRUE(world->log.contains(std::string(failing) + " error: boom"));
        EXPECT_EQ(world->log.texts(engine::LogLevel::Error).size(), 1u);
        EXPECT_EQ(message(), text("nickname_error_connection_retry"));
        EXPECT_EQ(messageColour(), Constants::ErrorColor);
        EXPECT_FALSE(busy());
        EXPECT_FALSE(world->state().IsRegistered);
        world->picture("nickname_error_connection_retry");
    }
}

TEST_F(NicknameTest, SkipAsksFirstAndLeavesTheRecordAsItWas) {
    open();
    // A full copy taken before the first tap, against which the player is compared once the main
    // menu is up.
    const GameState before = world->state();
    world->tap("Nickname Canvas/Skip");
    app().step();
    EXPECT_EQ(popupText("PopUp YesNo"), text("nickname_skip"));
    press("PopUp YesNo/Card/No");
    EXPECT_EQ(played("menu_window_close"), 1u);
    // Gives an exit that was started in spite of the No enough time to show itself.
    app().runFor(1.5);
    EXPECT_TRUE(world->activeSceneIs(Constants::SCENE_NICKNAME));

    world->tap("Nickname Canvas/Skip");
    app().step();
    press("PopUp YesNo/Card/Yes");
    EXPECT_TRUE(world->log.contains("Registration skipped"));
    EXPECT_TRUE(reachesMainMenu());
    EXPECT_FALSE(world->state().IsRegistered);
    EXPECT_EQ(world->state().Player, before.Player);
    EXPECT_TRUE(backend().calls.empty());
}

TEST_F(NicknameTest, SkippingWhileTheServiceAnswersDropsItsLateReplies) {
    open();
    type("Alice42");
    confirm();
    // The test means something only while a call is still open, so it stops here if none is.
    ASSERT_TRUE(busy());
    world->tap("Nickname Canvas/Skip");
    app().step();
    press("PopUp YesNo/Card/Yes");
    // The reply comes during the fade to black: the screen is leaving and takes no notice.
    backend().last("GetPlayer").playerFound(Player{kDevice, "Bob", 10});
    app().step();
    EXPECT_FALSE(findPath("Popups/PopUp OK"));
    EXPECT_FALSE(world->state().IsRegistered);
    EXPECT_TRUE(reachesMainMenu());
    // Checked once the main menu is up, so a registration saved anywhere along the way out would
    // show too.
    EXPECT_FALSE(world->storedState().IsRegistered);
}

// A claim the service has stored is the player's, even if the player skipped while it answered
// or the screen is gone by then: the service holds the device under that name and the secret
// it issued comes only in this answer (dropped, no later score of the device would be taken).
TEST_F(NicknameTest, AClaimTheServiceStoredIsKeptWhateverTheScreenDidMeanwhile) {
    struct Case {
        const char* meanwhile;
        // The functions capture the fixture, not the world, and look at world only when run. That
        // is why the list can be built before open() has created one.
        std::function<void()> act;
    } cases[] = {
        {"skipped",
         [this] {
             world->tap("Nickname Canvas/Skip");
             app().step();
             press("PopUp YesNo/Card/Yes");
         }},
        {"gone",
         [this] {
             // Replaces the screen directly, without the skip popup or the fade, so the controller
             // is gone when the claim is answered.
             engine::SceneManager::instance().loadScene("1_MainMenu");
             app().step(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        open();
        type("Alice42");
        confirm();
        backend().last("GetPlayer").playerFound(std::nullopt);
        backend().last("ValidateNickname").nicknameChecked(true);
        app().step();
        press("PopUp YesNo/Card/Yes");
        ASSERT_TRUE(busy());
        c.act();
        backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 0, "s3cret"});
        app().step();
        EXPECT_TRUE(world->state().IsRegistered);
        EXPECT_EQ(world->storedState().Player, (Player{kDevice, "Alice42", 0, "s3cret"}));
        EXPECT_TRUE(world->storedState().IsRegistered);
        // In the "gone" case the main menu is already active, so this holds at once; in the
        // "skipped" case it waits for the fade.
        EXPECT_TRUE(reachesMainMenu());
    }
}

TEST_F(NicknameTest, RepliesAfterTheSceneIsGoneFindNobodyToCall) {
    open();
    type("Alice42");
    confirm();
    backend().last("GetPlayer").playerFound(std::nullopt);
    engine::SceneManager::instance().loadScene("1_MainMenu");
    app().step(2);
    // The same call is answered twice, as a success and as a failure, so that both callbacks are
    // tried against a screen that no longer exists.
    backend().last("ValidateNickname").nicknameChecked(true);
    backend().last("ValidateNickname").failed("late");
    app().step();
    EXPECT_FALSE(world->state().IsRegistered);
    // On a live screen a failed check logs an error. Here the log must stay empty, since nobody is
    // left to handle the reply. Only a stored claim is taken over after the screen has gone.
    EXPECT_TRUE(world->log.texts(engine::LogLevel::Error).empty())
        << ::testing::PrintToString(world->log.texts(engine::LogLevel::Error));
}

TEST_F(NicknameTest, TheFieldTakesTheKeyboardUpToSixteenCharacters) {
    open();
    type("Ali");
    EXPECT_TRUE(field().isFocused());
    engine::Input::queueText("ce42");
    app().step();
    EXPECT_EQ(field().text(), "Alice42");
    EXPECT_EQ(field().textComponent->text, "Alice42") << "the typed text is shown";
    // Press and release are queued on separate frames, and the one press takes away exactly one
    // character.
    engine::Input::queueKey(engine::Key::Backspace, true);
    app().step();
    engine::Input::queueKey(engine::Key::Backspace, false);
    app().step();
    EXPECT_EQ(field().text(), "Alice4");
    // A paste longer than the limit is cut at 16 characters; line breaks and tabs never enter.
    engine::Input::queueText("abcdefghij\tklmnop\n");
    app().step();
    // The six characters of "Alice4" and ten more make sixteen. The tab uses up no place, and
    // "klmnop" falls beyond the limit.
    EXPECT_EQ(field().text(), "Alice4abcdefghij");
    EXPECT_EQ(field().characterLimit, NicknameScene::NicknameLimit);
    engine::Input::queueKey(engine::Key::Enter, true);
    app().step();
    EXPECT_FALSE(field().isFocused());
}

// --- the tutorial -----------------------------------------------------------------------------

bool stageShows(testing::RankingsWorld& world, const std::string& line) {
    // The stage is looked up on every frame because it may not exist yet. The whole text has to
    // match, so a line shown only in part does not count.
    return world.app().runUntil(
        [&] {
            engine::SceneObject* stage = engine::SceneObject::find(DialogueStage::ObjectName);
            if (!stage) return false;
            for (auto* t : stage->componentsInChildren<engine::Text>())
                if (t->text == line) return true;
            return false;
        },
        3000);
}

TEST_F(NicknameTest, TheTutorialRunsOnceForANewOrAReturningPlayer) {
    struct Case {
        const char* name;
        bool returning;
        const char* firstLine;
    };
    for (const Case c : {Case{"new", false, "tutorial_nickname_new_1"},
                         Case{"returning", true, "tutorial_nickname_old_1"}}) {
        SCOPED_TRACE(c.name);
        // The tutorial flag is left unset so that the dialogue runs. Stars on a single level are
        // all that makes the player a returning one and selects the other first line.
        open([&](GameState& s) {
            if (c.returning) s.levelStars.set("_0", 2);
        });
        // The flag is set and stored as the tutorial starts, not when it ends: at this point only
        // the start event has been reported.
        EXPECT_TRUE(world->state().NicknameTutorialSeen);
        EXPECT_TRUE(world->storedState().NicknameTutorialSeen);
        EXPECT_EQ(world->analytics.designIds(), std::vector<std::string>{"tutorial:start:nickname"});
        EXPECT_TRUE(stageShows(*world, text(c.firstLine)));
        world->picture(std::string("nickname_tutorial_") + c.name);
        ASSERT_TRUE(world->finishDialogues());
        EXPECT_EQ(world->analytics.designIds(),
                  (std::vector<std::string>{"tutorial:start:nickname", "tutorial:finish:nickname"}));
    }
    // A second visit (from the rankings panel) runs none and reports nothing.
    world->analytics.clear();
    // The scene is loaded again in the same world. A call to open() would start from a fresh state
    // in which the tutorial had not been seen.
    engine::SceneManager::instance().loadScene(Constants::SCENE_NICKNAME);
    app().runFor(1.5);
    EXPECT_FALSE(engine::SceneObject::find(DialogueStage::ObjectName));
    EXPECT_TRUE(world->analytics.designIds().empty());
}

}  // namespace
}  // namespace ferlow
