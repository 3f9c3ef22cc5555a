// The stage commands, run by real scripts on the script thread against the real stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "StageFixture.hpp"
#include "engine/headless/SilentMixer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/video/VideoPlayer.hpp"
#include "game/dialogue/ActorPanelController.hpp"
#include "game/localization/Service.hpp"

using dialogue_test::StageTest;

namespace {

// Adds stage lookups to the shared fixture. The tests share one pattern: build the stage, hand a
// script to run, pump frames until some condition holds, press a button if the script waits for
// one, and let runToEnd see it out. The script runs on its own thread, so its effects are waited
// for with pump and not read straight after run.
class Commands : public StageTest {
protected:
    // The figures under the scenery panel, oldest first.
    std::vector<engine::SceneObject*> figures() const {
        std::vector<engine::SceneObject*> out;
        // Figures are told from the panel's other children by the object name "Actor". One already
        // marked for destruction is left out, so a count of zero means that nobody is left or
        // about to stay. The pointers own nothing and must not be used once a figure has been sent
        // out.
        for (const auto& c : host->sceneryPanel->children())
            if (c->name() == "Actor" && !c->isDestroying()) out.push_back(c.get());
        return out;
    }
    glm::vec3 spotPosition(const std::string& name) const {
        return host->_internal_scene_spots.at(name)->transform().position();
    }
    // The x scale carries the facing as well as the size: a flipped figure has the negative of
    // this value, so tests compare against plus or minus it.
    float spotScale(const std::string& name) const {
        return host->_internal_scene_spots.at(name)->transform().localScale().x;
    }
    static std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
};

TEST_F(Commands, SayShowsTheLineWaitsForTheButtonAndForgetsAnEarlyPress) {
    build();
    run("BringInScene('Giulia', 'offLeft', 'left');\n"
        "report('in');\n"
        "Say('Giulia', 'intro_title');\n"
        "report('said');\n"
        "Finish();");
    // Calls the handler directly because the button is not on screen yet. If this click were
    // stored, the Say below would take it as its answer and return without waiting.
    panel->onButtonClick();  // pressed before any line asked for it
    ASSERT_TRUE(pump([&] { return shown(panel->nextButton); }));
    EXPECT_EQ(text(panel->lineOfText), ferlow::Service::Instance()->GetText("intro_title"));
    // Guards the comparison above: a key without a text could otherwise let two empty strings
    // count as a match.
    EXPECT_FALSE(text(panel->lineOfText).empty());
    // Forty frames with no press give a wrongly remembered click time to show itself as a "said"
    // report or a hidden button.
    pumpFrames(40);
    EXPECT_TRUE(shown(panel->nextButton));
    EXPECT_FALSE(reported("said"));

    press(panel->nextButton);
    EXPECT_FALSE(shown(panel->nextButton));  // the press hides the button at once
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(reported("said"));
    EXPECT_EQ(text(panel->lineOfText), "");
    EXPECT_TRUE(log.contains("JS: Say: Giulia: " + ferlow::Service::Instance()->GetText("intro_title")));
}

TEST_F(Commands, TheSpeakerIsMarkedAndTheNextButtonStandsUnderTheMiddleOfTheLine) {
    build();
    run("BringInScene('Giulia', 'offLeft', 'left');\n"
        "BringInScene('Marco', 'offRight', 'right');\n"
        "Say('Marco', 'intro_title');\n"
        "report('said');\n"
        "Finish();");
    ASSERT_TRUE(pump([&] { return shown(panel->nextButton); }));
    // Resolves the name through the host's runtime actor, which is there only once BringInScene
    // has made a figure. The references are read again after the script ends, which works because
    // this script sends neither figure out.
    auto figureOf = [&](const std::string& name) -> ferlow::ActorPanelController& {
        return *host->_internal_actors.at(name)
                    ._internal_runtime_actor->component<ferlow::ActorPanelController>();
    };
    ferlow::ActorPanelController &marco = figureOf("Marco"), &giulia = figureOf("Giulia");
    // The speaker's tag stands out from the listener's; the listener stands dimmer.
    EXPECT_NE(marco.nameTag->color, giulia.nameTag->color);
    EXPECT_EQ(marco.picture->color, engine::Color::white());
    EXPECT_LT(giulia.picture->color.r, 1.0f);
    // The box is the parent of the text object, not the text itself, so the button is compared
    // with the middle of the whole line area, whatever the length of the sentence.
    const engine::Rect box = panel->lineOfText->object().parent()->component<engine::RectTransform>()->rect();
    const engine::Rect next = panel->nextButton->component<engine::RectTransform>()->rect();
    EXPECT_NEAR(next.center().x, box.center().x, 0.5f);

    press(panel->nextButton);
    ASSERT_TRUE(runToEnd());
    // No line on screen: nobody is marked.
    EXPECT_EQ(marco.nameTag->color, giulia.nameTag->color);
    EXPECT_EQ(giulia.picture->color, engine::Color::white());
}

TEST_F(Commands, ChooseShowsOnlyButtonsWithTextAndReturnsThePressedNumber) {
    build();
    // Button 2 gets an empty answer below. Seeding its caption first shows that Choose leaves a
    // hidden button's text alone instead of blanking it.
    panel->mcButtonText2->text = "old caption";
    // An empty string and null both mean that the button is not offered.
    run("report(Choose('S\u00ec', '', 'No', null));\nFinish();");
    ASSERT_TRUE(pump([&] { return shown(panel->multiChoiceButtonContainer); }));
    EXPECT_TRUE(shown(panel->mcButton1));
    EXPECT_FALSE(shown(panel->mcButton2));
    EXPECT_TRUE(shown(panel->mcButton3));
    EXPECT_FALSE(shown(panel->mcButton4));
    EXPECT_EQ(text(panel->mcButtonText1), "S\u00ec");
    EXPECT_EQ(text(panel->mcButtonText2), "old caption");  // hidden buttons keep their captions
    EXPECT_EQ(text(panel->mcButtonText3), "No");
    pumpFrames(20);
    EXPECT_TRUE(reports().empty());  // nothing answered yet
    // The result is the button's own number, not its place among those shown: "No" is the second
    // visible button, yet the script gets 3.
    press(panel->mcButton3);
    EXPECT_FALSE(shown(panel->multiChoiceButtonContainer));
    // A second answer in the same frame (the hidden buttons take no press, but an automatic
    // player or a test may answer too) changes nothing: the first answer is the answer.
    press(panel->mcButton1);
    panel->onMultiChoiceButtonClick(1);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(reports(), (std::vector<std::string>{"3", "finished"}));
    // All four answers are logged, hidden ones with an empty text; the null in fourth place is
    // logged as empty too, not as the word "null".
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(log.contains("JS: Choose " + std::to_string(i) + ": " +
                                 (i == 1   ? "S\u00ec"
                                  : i == 3 ? "No"
                                           : "")));
}

// With no button to press, a Choose that waited would hold the script for good. It gives -1
// instead, a value no button has, and leaves a line in the log.
TEST_F(Commands, ChooseWithNothingToOfferReturnsAtOnce) {
    build();
    run("report(Choose('', '', '', ''));\nFinish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(reports(), (std::vector<std::string>{"-1", "finished"}));
    EXPECT_FALSE(shown(panel->multiChoiceButtonContainer));
    EXPECT_TRUE(log.contains("Choose: no answer to offer"));
}

TEST_F(Commands, HighlightAsksTheScreenUnderTheStageInTheScriptsOrder) {
    std::vector<std::string> lit;
    build([&](ferlow::DramaticDialogueSystem& h) {
        h.onHighlight = [&lit](const std::string& part) { lit.push_back(part); };
    });
    // Highlight without an argument reaches the hook as an empty string, which is why the third
    // entry expected below is "".
    run("Highlight('bar');\nHighlight('undo');\nHighlight();\nFinish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(lit, (std::vector<std::string>{"bar", "undo", ""}));
    // A screen that lights nothing lets the script go on.
    lit.clear();
    // This stage is built without a configuring callback, so no highlight hook is set on it, and
    // the list just cleared must stay empty.
    build();
    run("Highlight('bar');\nFinish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(lit.empty());
}

TEST_F(Commands, FinishHidesTheHostAndCallsBackOnce) {
    build();
    // Each command after the first Finish would normally wait or act. Here Say returns without a
    // button press, the second Finish does not call back again, and Choose returns -1.
    run("Finish();\nSay('Giulia', 'intro_title');\nFinish();\nreport(Choose('a', 'b', '', ''));");
    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(host->object().activeSelf());
    EXPECT_FALSE(shown(host->VideoRawImage));
    // What the script does after "Finish" no longer reaches the stage, and nothing waits for it.
    auto seen = reports();  // the script goes on while the main thread closes: either order
    // Sorting makes the comparison independent of which thread reported first; "-1" sorts before
    // "finished" because the minus sign precedes letters. The exact list also shows that the
    // finish callback ran once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"-1", "finished"}));
    EXPECT_TRUE(log.contains("JS: Finish"));
    EXPECT_TRUE(log.contains("Dialogue script \"test.js\": Finish after Finish is ignored"));
    EXPECT_TRUE(log.contains("Dialogue script \"test.js\": Say after Finish is ignored"));
}

TEST_F(Commands, MissingActorsAndSpotsLogTheirLinesAndTheScriptGoesOn) {
    build();
    // Eleven commands are called before the report and ten errors are expected: the last
    // BringInScene, called without its spots, adds no error line. None of the failing Say calls
    // waits for the button, so the script reaches its end without a press.
    run("BringInScene('Nobody', 'offLeft', 'left');\n"
        "BringInScene('Giulia', 'nowhere', 'left');\n"
        "MoveToSpot('Giulia', 'center');\n"
        "MoveToSpot('Nobody', 'center');\n"
        "SendOutScene('Marco', 'offRight');\n"
        "SendOutScene('Marco', 'nowhere');\n"
        "FlipFacing('Nobody');\n"
        "FlipFacing('Giulia');\n"
        "Say('Nobody', 'intro_title');\n"
        "Say('Marco', 'intro_title');\n"
        "BringInScene('Giulia');\n"
        "report('went on');\n"
        "Finish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(reported("went on"));
    // The whole list is compared, so order and count matter. Names are looked up before presence
    // is checked: Marco is not on stage in either SendOutScene, but with the unknown spot the
    // message is "not found" and not "not in scene". Giulia's failed entrance leaves her off
    // stage, so her later move and flip fail as well.
    const std::vector<std::string> expected = {
        "BringInScene: Actor (Nobody) or From_Spot (offLeft) or To_Spot (left) not found",
        "BringInScene: Actor (Giulia) or From_Spot (nowhere) or To_Spot (left) not found",
        "MoveToSpot: Actor (Giulia) is not in scene",
        "MoveToSpot: Actor (Nobody) or Spot (center) not found",
        "SendOutScene: Actor (Marco) is not in scene",
        "SendOutScene: Actor (Marco) or Spot (nowhere) not found",
        "FlipFacing: Actor (Nobody) not found",
        "FlipFacing: Actor (Giulia) is not in scene",
        "Say: Actor (Nobody) not found",
        "Say: Actor (Marco) is not in scene",
    };
    EXPECT_EQ(log.texts(engine::LogLevel::Error), expected);
    EXPECT_TRUE(figures().empty());
}

TEST_F(Commands, ActorsEnterMoveFlipAndLeaveWithTheirLogLines) {
    build();
    // Each "Say" holds the script until the test presses next, so the stage can be looked at.
    run("BringInScene('Giulia', 'offLeft', 'left');\n"
        "MoveToSpot('Giulia', 'center');\n"
        "FlipFacing('Giulia');\n"
        "Say('Giulia', 'intro_title');\n"
        "FlipFacing('Giulia');\n"
        "Say('Giulia', 'intro_title');\n"
        "SendOutScene('Giulia', 'offRight');\n"
        "Finish();");
    ASSERT_TRUE(pump([&] { return shown(panel->nextButton); }));
    ASSERT_EQ(figures().size(), 1u);
    // The same object is moved and flipped by the later commands, so the pointer stays good until
    // SendOutScene; it is last read before the second press.
    engine::SceneObject* figure = figures()[0];
    EXPECT_EQ(figure->transform().position(), spotPosition("center"));  // the move waited for the entrance
    // At the spot's size, mirrored.
    EXPECT_FLOAT_EQ(figure->transform().localScale().x, -spotScale("center"));
    // lossyScale includes the parents' scale. The figure's own x scale is negative here, so a
    // positive result means the tag is mirrored back against it.
    EXPECT_GT(figure->findChild("NameTag")->transform().lossyScale().x, 0.0f);  // the name still reads
    press(panel->nextButton);
    // The press hides the button at once, so this wait cannot be satisfied by the first line's
    // button; it ends when the second Say shows it again.
    ASSERT_TRUE(pump([&] { return shown(panel->nextButton); }));
    // A flip reverses the current facing rather than setting a fixed side, so the second one
    // brings the x scale back to the spot's positive value.
    EXPECT_FLOAT_EQ(figure->transform().localScale().x, spotScale("center"));
    press(panel->nextButton);
    ASSERT_TRUE(runToEnd());
    // The end of the script does not promise that the walk off is over, so the figure's removal
    // gets a wait of its own.
    ASSERT_TRUE(pump([&] { return figures().empty(); }));  // destroyed on arrival
    for (const char* line :
         {"JS: BringInScene: Giulia", "JS: BringInScene: Giulia From_Spot (offLeft) -> To_Spot (left)",
          "JS: EnqueueAndWaitFor BringInScene: Giulia From_Spot (offLeft) -> To_Spot (left)",
          "JS: EnqueueAndWaitFor instanced BringInScene: Actor",
          "JS: EnqueueAndWaitFor instanced BringInScene starting tween Actor",
          "JS: EnqueueAndWaitFor instanced BringInScene finished Actor", "JS: MoveToSpot: Giulia",
          "JS: FlipFacing: Giulia", "JS: SendOutScene: Giulia"})
        EXPECT_TRUE(log.contains(line)) << line;
    // The script's lines and the main thread's lines interleave in the order the steps happened.
    auto lines = log.texts(engine::LogLevel::Info);
    // Gives the index of the first line that matches in full, so of the two FlipFacing calls the
    // earlier one counts. An absent line gives lines.size(), which would pass as the right-hand
    // side of a comparison; the presence checks above are needed for that reason.
    auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    // The script thread logs its line before it queues the work, and the main thread logs when it
    // takes the work up.
    EXPECT_LT(at("JS: BringInScene: Giulia From_Spot (offLeft) -> To_Spot (left)"),
              at("JS: EnqueueAndWaitFor BringInScene: Giulia From_Spot (offLeft) -> To_Spot (left)"));
    // BringInScene holds the script until the figure has arrived, so the move cannot be logged
    // before the entrance has finished.
    EXPECT_LT(at("JS: EnqueueAndWaitFor instanced BringInScene finished Actor"),
              at("JS: MoveToSpot: Giulia"));
    EXPECT_LT(at("JS: MoveToSpot: Giulia"), at("JS: FlipFacing: Giulia"));
    EXPECT_LT(at("JS: FlipFacing: Giulia"), at("JS: SendOutScene: Giulia"));
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
}

// Whoever walks is heard walking: two of the five step sounds for each walk on, across and off.
TEST_F(Commands, AWalkingFigureIsHeardStepping) {
    build();
    run("BringInScene('Giulia', 'offLeft', 'left');\n"
        "MoveToSpot('Giulia', 'center');\n"
        "SendOutScene('Giulia', 'offRight');\n"
        "Finish();");
    ASSERT_TRUE(runToEnd());
    // The steps of the walk off are counted too, so the figure must have left before the plays are
    // added up.
    ASSERT_TRUE(pump([&] { return figures().empty(); }));
    size_t steps = 0;
    // Adds up all five sounds so that the result does not depend on which were picked: three walks
    // with two steps each make 6.
    for (int i = 1; i <= 5; ++i)
        steps += engine::SilentMixer::active()->plays("run" + std::to_string(i)).size();
    EXPECT_EQ(steps, 6u);
}

TEST_F(Commands, SayAfterSendOutSceneIsNotInScene) {
    build();
    // Marco counts as gone as soon as the script is past SendOutScene, so Say fails with an error
    // instead of showing a line for a figure on its way out.
    run("BringInScene('Marco', 'offRight', 'right');\n"
        "SendOutScene('Marco', 'offLeft');\n"
        "Say('Marco', 'intro_title');\n"
        "report('went on');\n"
        "Finish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Say: Actor (Marco) is not in scene"});
    EXPECT_FALSE(shown(panel->nextButton));
}

TEST_F(Commands, TheRankingBadgeShowsTheLocalizedPictureInAnyLetterCase) {
    // The actor is given a plain white sprite, so the picture names checked below can only come
    // from the localized lookup.
    auto plain = engine::Sprite::white();
    build(
        [&](ferlow::DramaticDialogueSystem& h) { h.actors.push_back(ferlow::DDActor("ClassIFICA", plain)); });
    struct Case {
        const char* language;
        const char* picture;
    };
    // Two languages times two spellings give four scripts on one stage, and both spellings must
    // lead to the same lower-case picture name.
    for (const Case& c : {Case{"it", "Actors/classifica_it"}, Case{"fr", "Actors/classifica_fr"}}) {
        setLanguage(c.language);
        for (const char* actor : {"classifica", "ClassIFICA"}) {
            const std::string script = std::string("BringInScene('") + actor +
                                       "', 'offLeft', 'center');\n"
                                       "Say('" +
                                       actor + "', 'intro_title');\nSendOutScene('" + actor +
                                       "', 'offRight');\nFinish();";
            // Each round has its own finish mark, such as "itclassifica" or "frClassIFICA", so the
            // wait below cannot be met by a report from an earlier round.
            std::string done = std::string(c.language) + actor;
            run(script, done);
            ASSERT_TRUE(pump([&] { return shown(panel->nextButton); }));
            ASSERT_EQ(figures().size(), 1u);
            auto* image = figures().back()->componentInChildren<engine::Image>(true);
            ASSERT_TRUE(image && image->sprite);
            EXPECT_EQ(image->sprite->name, c.picture) << actor;
            auto* rt = image->object().component<engine::RectTransform>();
            EXPECT_EQ(rt->sizeDelta, glm::vec2(420, 520));  // the picture's own size
            press(panel->nextButton);
            // Waits for an empty stage as well as the report; a figure still walking off would
            // break the next round's check for exactly one.
            ASSERT_TRUE(pump([&] { return reported(done) && !host->isBusy() && figures().empty(); }));
        }
    }
}

TEST_F(Commands, VideoPlaysOnlyInItalian) {
    build();
    auto* player = host->VideoManager.get();
    setLanguage("en");
    // In English the command returns without touching the player, so its source stays empty and
    // the script simply goes on.
    run("Video('intro');\nreport('asked');\nFinish();", "en done");
    ASSERT_TRUE(pump([&] { return reported("en done") && !host->isBusy(); }));
    EXPECT_FALSE(log.contains("JS: PlayVideo"));
    EXPECT_EQ(player->source(), "");

    setLanguage("it");
    run("Video('intro');\nreport('playing');\nWait(100000);\nFinish();", "it done");
    ASSERT_TRUE(pump([&] { return reported("playing"); }));
    EXPECT_TRUE(log.contains("JS: PlayVideo"));
    // The script names the clip "intro" and the player is given "Video/intro". Once the script is
    // past the command, at least one frame has been shown.
    EXPECT_EQ(player->source(), "Video/intro");
    EXPECT_GE(player->framesShown(), 1);
    // The end of the video hides the surface by itself.
    ASSERT_TRUE(pump([&] { return !player->isLoaded(); }));
    EXPECT_FALSE(shown(host->VideoRawImage));
}

TEST_F(Commands, AVideoThatCannotPlayHidesTheSurfaceAndLogsBothCodes) {
    build();
    // A video that fails to load does not fail the script: the command returns, the next line
    // runs, and the single error entry holds both codes.
    run("Video('Video/missing');\nreport('went on');\nFinish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(reported("went on"));
    EXPECT_FALSE(shown(host->VideoRawImage));
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Video Play Error: LOAD_FAILED   NOT_FOUND"});
}

TEST_F(Commands, ASecondEntranceMakesASecondFigureAndLaterCommandsMoveIt) {
    build();
    run("BringInScene('Giulia', 'offLeft', 'left');\n"
        "BringInScene('Giulia', 'offRight', 'right');\n"
        "MoveToSpot('Giulia', 'center');\n"
        "report('moved');\n"
        "Wait(100000);");
    // The report shows that the script is past the move, and a tween count of zero that nothing is
    // still in motion. Both are needed because the positions below are compared exactly.
    ASSERT_TRUE(pump([&] { return reported("moved") && engine::Tween::totalCount() == 0; }));
    auto f = figures();
    ASSERT_EQ(f.size(), 2u);
    // The older figure stays where its entrance put it. The name now stands for the newer one, so
    // only that one goes to the center.
    EXPECT_EQ(f[0]->transform().position(), spotPosition("left"));
    EXPECT_EQ(f[1]->transform().position(), spotPosition("center"));
}

TEST_F(Commands, TheLaterActorOrSpotOfOneNameWins) {
    auto first = engine::Sprite::white();
    auto second = engine::Sprite::disc();
    // Sets up both clashes: two actors named "Twin" with different sprites, and a spot named "dup"
    // in each of the two spot lists.
    build([&](ferlow::DramaticDialogueSystem& h) {
        h.actors = {ferlow::DDActor("Twin", first), ferlow::DDActor("Twin", second)};
        auto& on = engine::RectTransform::create("dup", h.sceneryPanel.get());
        on.place({0.5f, 0.0f}, {0, 0}, {10, 10});
        // The position is set after place, which lays the rectangle out first. The two spots
        // differ only in x, -100 here and 500 for the other, so the figure's x tells which one was
        // used.
        on.transform().setLocalPosition({-100, 560, 0});
        auto& off = engine::RectTransform::create("dup", h.sceneryPanel.get());
        off.place({0.5f, 0.0f}, {0, 0}, {10, 10});
        off.transform().setLocalPosition({500, 560, 0});
        h.inSceneSpots.emplace_back(on.object());
        h.outSceneSpots.emplace_back(off.object());
    });
    run("BringInScene('Twin', 'offLeft', 'dup');\nreport('in');\nWait(100000);");
    ASSERT_TRUE(pump([&] { return reported("in") && engine::Tween::totalCount() == 0; }));
    ASSERT_EQ(figures().size(), 1u);
    EXPECT_EQ(figures()[0]->componentInChildren<engine::Image>(true)->sprite, second);
    // 500 belongs to the spot in outSceneSpots, so on a shared name that list wins over
    // inSceneSpots.
    EXPECT_FLOAT_EQ(figures()[0]->transform().position().x, 500.0f);
}

TEST_F(Commands, TitlesAndIntroTextsStayForTheirReadingTime) {
    // The pause hook is called from the script's thread while the list belongs to the test's, so
    // both sides take this mutex.
    std::mutex m;
    std::vector<long long> pauses;
    build();
    // Set after build, because the host must exist, and before run, so that no script is reading
    // the timing while it changes.
    host->timing.onScriptPause = [&](std::chrono::milliseconds ms) {
        std::lock_guard g(m);
        pauses.push_back(ms.count());
    };
    run("BigTitle('uno due tre');\nBigTitle('');\nIntro('una');\nIntro_timed('x', "
        "250);\nWait(70);\nFinish();");
    ASSERT_TRUE(runToEnd());
    std::lock_guard g(m);
    // Three words at 400 ms make 1200, the empty title still pauses but for 0, and one word makes
    // 400. The timed intro and Wait pass their own 250 and 70 through unchanged.
    EXPECT_EQ(pauses, (std::vector<long long>{1200, 0, 400, 250, 70}));
    EXPECT_EQ(text(panel->bigTitle), "");
    EXPECT_EQ(text(panel->lineOfText), "");
}

// Scripts are written once for three languages: a title or an answer that names a catalogue key
// shows in the player's language, any other text as written.
TEST_F(Commands, TitlesAndAnswersThatNameAKeyShowInThePlayersLanguage) {
    setLanguage("en");
    build();
    // Stretches the pause so that the title cannot vanish before it is looked at: even one word's
    // 400 ms becomes 400 seconds.
    host->timing.scriptPauseScale = 1000.0;
    run("BigTitle('efficienza');\nFinish();");
    ASSERT_TRUE(pump([&] { return text(panel->bigTitle) == "Energy Efficiency"; }));
    // The first script is still in its long pause. The stage is switched off and given two frames
    // before the next one is built, instead of waiting the pause out.
    host->object().setActive(false);
    pumpFrames(2);
    build();
    // "biometano" is a catalogue key and is shown translated, while "Biogas" appears as written.
    // Translation changes only the captions; the answer is still the button's number.
    run("report(Choose('biometano', 'Biogas', '', ''));\nFinish();");
    ASSERT_TRUE(pump([&] { return shown(panel->mcButton2); }));
    EXPECT_EQ(panel->mcButton1->componentInChildren<engine::Text>(true)->text, "Biomethane");
    EXPECT_EQ(panel->mcButton2->componentInChildren<engine::Text>(true)->text, "Biogas");
    press(panel->mcButton2);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(reports(), (std::vector<std::string>{"2", "finished"}));
    setLanguage("it");
}

TEST_F(Commands, TheTitleIsOnScreenWhileTheScriptPauses) {
    build();
    host->timing.scriptPauseScale = 1000.0;  // the pause outlasts the test: it is never waited out
    run("BigTitle_timed('Benvenuti', 1000);\nFinish();");
    ASSERT_TRUE(pump([&] { return text(panel->bigTitle) == "Benvenuti"; }));
    // Ten more frames during the pause show that the title stays up and does not appear for a
    // single frame only.
    pumpFrames(10);
    EXPECT_EQ(text(panel->bigTitle), "Benvenuti");
}

TEST_F(Commands, ScriptsSeeTimeGrowAndTheInputState) {
    build();
    // "time" is read afresh at each mention, while t0 keeps the first number. The title command
    // between the two reads goes through the main thread, which lets the clock move on even with a
    // pause of 0.
    run("var t0 = time;\n"
        "BigTitle_timed('x', 0);\n"
        "report(time > t0, t0 >= 0, typeof GameInput.pointerX, GameMath.clamp(5, 0, 3));\n"
        "Finish();");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(reports(), (std::vector<std::string>{"true true number 3", "finished"}));
}

TEST_F(Commands, TheConsoleHookWritesOnlyWithTheDebugSwitch) {
    build();
    run("log('quiet');\nFinish();", "first");
    // Waiting for an idle host, and not just for the report, keeps the switch below from changing
    // while a script could still be reading it.
    ASSERT_TRUE(pump([&] { return reported("first") && !host->isBusy(); }));
    ferlow::Constants::debugEnabled = true;  // no script runs now
    // An object is logged through its own toString, so the console line reads "loud".
    run("log({toString: function() { return 'loud' }});\nFinish();", "second");
    ASSERT_TRUE(pump([&] { return reported("second") && !host->isBusy(); }));
    // The switch is shared by the whole process, so it is put back for the tests that follow.
    ferlow::Constants::debugEnabled = false;
    EXPECT_FALSE(log.contains("<color=blue>JS Console: quiet</color>"));
    EXPECT_TRUE(log.contains("<color=blue>JS Console: loud</color>"));
    // Either line shows that the debug trace was on; the test does not depend on which of them was
    // written.
    EXPECT_TRUE(log.contains("Waiting for completion queue to be filled") ||
                log.contains("EnqueueAndWaitFor completed"));
}

}  // namespace
