// Scripted input runs against a small screen of known widgets: the steps find their targets as a
// tester names them, press through the platform input, and fail with the line and what was on
// screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "ScriptConversation.hpp"
#include "TempFolder.hpp"
#include "app/InputScript.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "game/dialogue/InteractiveTextController.hpp"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using Json = nlohmann::json;
using ferlow::testing::Conversation;

// A box placed by its centre on the canvas given top-left-origin coordinates, as scripts use.
RectTransform& box(SceneObject& parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
    RectTransform& rt = RectTransform::create(name, &parent);
    // The layout measures y upward from the bottom and scripts measure it downward from the top,
    // so y is flipped: on a canvas 1920 high, a script's 1400 becomes 520.
    rt.place({0, 0}, {centre.x, engine::Canvas::kReferenceHeight - centre.y}, size);
    // With the pivot in the middle, the placed point is the box's centre: 300 by 120 at (540,
    // 1400) covers x 390 to 690 and y 1340 to 1460.
    rt.pivot = {0.5f, 0.5f};
    rt.object().addComponent<engine::Image>();
    return rt;
}

engine::Text& label(SceneObject& parent, const std::string& text) {
    RectTransform& rt = RectTransform::create("Label", &parent);
    // The label fills its parent, so it also lies over everything the parent covers. That is why
    // the popup's label, and not the popup, is named as what covers a button.
    rt.stretch();
    // RichText reads the `<b>` tags in a caption as markup, so scripts and dumps see `Gioca`
    // without them.
    auto& t = rt.object().addComponent<engine::RichText>();
    t.text = text;
    return t;
}

engine::Button& button(SceneObject& parent, const std::string& name, const std::string& caption,
                       glm::vec2 centre, int& clicks) {
    auto& b = box(parent, name, centre, {300, 120}).object().addComponent<engine::Button>();
    label(b.object(), caption);
    // The counter is captured by reference and must live as long as the button can be clicked: the
    // callers pass members of Screen or a static.
    b.onClick.add([&clicks] { ++clicks; });
    return b;
}

// The screen: a play button, a button under a popup, a hidden one, a field, and dialogue buttons.
struct Screen {
    // Each Screen brings its own app and widgets, so a test that needs a clean start builds
    // another Screen instead of resetting this one.
    engine::HeadlessApp app;
    int play = 0, covered = 0, hidden = 0;
    engine::InputField* field = nullptr;
    std::string endEdit;
    ferlow::InteractiveTextController* dialogue = nullptr;

    Screen() {
        SceneObject& canvas = SceneObject::create("Test Canvas");
        canvas.addComponent<engine::Canvas>();
        button(canvas, "Play", "<b>Gioca</b>", {540, 1400}, play);
        button(canvas, "Covered", "Coperto", {540, 300}, covered);
        // The button exists but is inactive, so looking for its text must fail as if it were not
        // there.
        button(canvas, "Hidden", "Nascosto", {540, 1700}, hidden).object().setActive(false);
        // Made after Covered with the same centre and a larger size, 600 by 400 against 300 by
        // 120, so it lies over the whole button and takes its presses.
        label(box(canvas, "Popup", {540, 300}, {600, 400}).object(), "Attenzione");

        RectTransform& fieldBox = box(canvas, "Name Field", {540, 700}, {600, 120});
        field = &fieldBox.object().addComponent<engine::InputField>();
        field->textComponent = &label(fieldBox.object(), "");
        // Keeps the text handed over when editing ends, apart from what the field shows. It
        // captures this, so a Screen must stay where it was built.
        field->onEndEdit.add([this](std::string text) { endEdit = std::move(text); });

        SceneObject& panel = RectTransform::create("Dialogue", &canvas).object();
        dialogue = &panel.addComponent<ferlow::InteractiveTextController>();
        // button() needs a counter, but the dialogue tests ask the controller what was pressed.
        // Being static, this one outlives every Screen whose buttons refer to it.
        static int ignored = 0;
        auto& next = button(panel, "Next", "Avanti", {540, 1000}, ignored);
        next.onClick.add([this] { dialogue->onButtonClick(); });
        dialogue->nextButton = &next.object();
        SceneObject& answers = RectTransform::create("Answers", &panel).object();
        dialogue->multiChoiceButtonContainer = &answers;
        // Pointers to the controller's four fields, so that the loop can fill them by index.
        engine::Ref<SceneObject>* slots[] = {&dialogue->mcButton1, &dialogue->mcButton2, &dialogue->mcButton3,
                                             &dialogue->mcButton4};
        for (int i = 0; i < 4; ++i) {
            // The centres are 180, 420, 660 and 900. The boxes are 300 wide and 240 apart, so
            // neighbours overlap by 60, but no centre is covered.
            auto& b = button(answers, "Answer " + std::to_string(i + 1), "Risposta " + std::to_string(i + 1),
                             {240.0f * static_cast<float>(i) + 180.0f, 1200}, ignored);
            // i is captured by value because it changes on each turn. The controller counts
            // answers from 1, as the script's answer step does.
            b.onClick.add([this, i] { dialogue->onMultiChoiceButtonClick(i + 1); });
            *slots[i] = &b.object();
        }
        app.step();  // the widgets start (the dialogue panel hides its buttons)
    }

    // What one run leaves behind: the exit code, one parsed JSON object for each output line, the
    // error text, and the script's path, with which failure messages begin.
    struct Result {
        int code = 0;
        std::vector<Json> lines;
        std::string err;
        std::filesystem::path file;
    };

    // Runs a script written to a file in the run's data folder.
    Result run(const std::string& text) {
        Result r;
        r.file = app.dataDir() / "test.jsonl";
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the script opens the file.
        std::ofstream(r.file) << text;
        // The steps come from the file, so the input stream the constructor takes is left empty.
        std::istringstream none;
        std::ostringstream out, err;
        engine::Application& a = app.app();
        ferlow::InputScript script(r.file.string(), true, none, out, err);
        // A script that does not open gives code 1 and no frame runs. Otherwise beforeFrame feeds
        // the steps in as the app runs, and finish turns the outcome of the run into the exit
        // code. The limit of 20000 ends a run whose script never does.
        r.code = script.open(a) ? script.finish(a, a.run(20000, [&] { script.beforeFrame(a); })) : 1;
        std::istringstream lines(out.str());
        // A line that is not JSON makes parse throw, so stray output fails the test too.
        for (std::string line; std::getline(lines, line);) r.lines.push_back(Json::parse(line));
        r.err = err.str();
        return r;
    }
};

TEST(InputScript, TapsByTextByObjectAndByPoint) {
    Screen s;
    auto r = s.run(
        "// the play button, three ways\n"
        "{\"tap\": {\"text\": \"Gioca\"}}\n"
        "\n"
        "{\"tap\": {\"object\": \"Play\"}}\n"
        "{\"tap\": {\"path\": \"Test Canvas/Play\"}}\n"
        "{\"tap\": {\"textContains\": \"ioc\"}}\n"
        "{\"tap\": [540, 1400]}\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(s.play, 5);
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.lines[0]["line"], 2);
    EXPECT_EQ(r.lines[0]["step"], "tap");
    EXPECT_EQ(r.lines[0]["ok"], true);
    EXPECT_EQ(r.lines[0]["target"]["text"], "Gioca");
    // The rectangle is left, top, width and height from the top left corner: 540 - 150 = 390 and
    // 1400 - 60 = 1340.
    EXPECT_EQ(r.lines[0]["target"]["rect"], Json::parse("[390, 1340, 300, 120]"));
    EXPECT_EQ(r.lines[0]["target"]["path"], "Test Canvas/Play");
    // A tap on a point looks up no widget, so the result gives the point back as its target.
    EXPECT_EQ(r.lines[4]["target"], Json::parse("[540, 1400]"));
    // Each tap is a press and a release on two frames.
    EXPECT_EQ(r.lines[1]["frame"].get<long>() - r.lines[0]["frame"].get<long>(), 2);
}

TEST(InputScript, HiddenAndCoveredButtonsAreNotTapped) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c :
         {Case{"Coperto", "is on screen but covered by \"Test Canvas/Popup/Label\" after 0.5 s"},
          Case{"Nascosto", "no text \"Nascosto\" on screen after 0.5 s"}}) {
        Screen s;
        auto r = s.run("{\"expect\": {\"text\": \"Attenzione\"}}\n{\"tap\": {\"text\": \"" +
                       std::string(c.text) + "\"}, \"timeout\": 0.5}\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(s.covered + s.hidden, 0) << c.text;
        EXPECT_NE(r.err.find(r.file.string() + ":2: tap: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(InputScript, AMissingTargetFailsWithItsLineOnceItsTimeRunsOut) {
    Screen s;
    auto r =
        s.run("{\"wait\": 0.5}\n// then\n{\"until\": {\"text\": \"Fine\"}, \"timeout\": 2}\n{\"wait\": 1}\n");
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1]["line"], 3);
    EXPECT_EQ(r.lines[1]["ok"], false);
    // Game time: the step's two seconds after the wait's half second.
    EXPECT_NEAR(r.lines[0]["t"].get<double>(), 0.5, 0.03);
    // The 0.03 s allowed is a little under two frames at 60 a second, since steps begin and end on
    // whole frames.
    EXPECT_NEAR(r.lines[1]["t"].get<double>() - r.lines[0]["t"].get<double>(), 2.0, 0.03);
    // What was looked for, and what was there instead.
    EXPECT_NE(r.err.find(r.file.string() + ":3: until: no text \"Fine\" on screen after 2 s; "),
              std::string::npos)
        << r.err;
    // The message also lists what was on screen, so the play button's caption has to turn up in
    // it.
    EXPECT_NE(r.err.find("\"Gioca\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(the frame is in " + r.file.string() + ".failed.png)"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(r.file.string() + ".failed.png"));
}

// Steps from standard input have no folder: the failed frame once landed in the working folder
// (a checkout's root, after a test run from there).
TEST(InputScript, AFailedRunFromStandardInputLeavesItsFrameInATemporaryFile) {
    Screen s;
    const ferlow::testing::TempFolder work("ferlow-stdin-cwd");
    const auto before = std::filesystem::current_path();
    // The working folder is now an empty one, so any file dropped there by the run shows up in the
    // check below.
    std::filesystem::current_path(work.path());
    // With a timeout of 0 the step fails without waiting for the text to appear.
    std::istringstream in("{\"until\": {\"text\": \"Fine\"}, \"timeout\": 0}\n");
    std::ostringstream out, err;
    engine::Application& a = s.app.app();
    // The name `-` makes the script read its steps from the stream passed in and not from a file.
    ferlow::InputScript script("-", true, in, out, err);
    ASSERT_TRUE(script.open(a));
    EXPECT_EQ(script.finish(a, a.run(200, [&] { script.beforeFrame(a); })), 1);
    // The working folder belongs to the whole process, so it is put back before the results are
    // checked.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
    const std::string text = err.str(), says = "(the frame is in ";
    const auto at = text.find(says);
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts the path out of the message, from the end of the opening words to the next closing
    // bracket.
    const std::filesystem::path frame = text.substr(at + says.size(), text.find(')', at) - at - says.size());
    EXPECT_EQ(frame.parent_path(), std::filesystem::temp_directory_path()) << text;
    EXPECT_TRUE(frame.filename().string().ends_with(".failed.png")) << text;
    EXPECT_GT(std::filesystem::file_size(frame), 0u);
    // The frame lies outside the test's own folders, so it is removed here.
    std::filesystem::remove(frame);
}

TEST(InputScript, AMalformedLineFailsBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* says;
    };
    for (const Case& c : {
             // The first case lacks its closing brace; the others are valid JSON with a wrong word
             // or shape. Scene and sound are refused because they cannot be pressed, and the key
             // name the next test uses is `Return`, not `Enter`.
             Case{"{\"tap\": {\"text\": \"Gioca\"}", "not a JSON line: "},
             Case{"{\"tapp\": {\"text\": \"Gioca\"}}", "unknown step \"tapp\""},
             Case{"{\"tap\": {\"text\": \"Gioca\"}, \"timout\": 3}",
                  "unknown field \"timout\" in a tap step"},
             Case{"{\"tap\": {\"label\": \"Gioca\"}}", "tap: a target is"},
             Case{"{\"tap\": {\"scene\": \"1_MainMenu\"}}", "tap: a scene cannot be pressed"},
             Case{"{\"tap\": {\"sound\": \"menu_swipe\"}}", "tap: a sound cannot be pressed"},
             Case{"{\"key\": \"Enter\"}", "key takes one of"},
             Case{"[1, 2]", "a step is a JSON object"},
         }) {
        Screen s;
        auto r = s.run("{\"tap\": {\"text\": \"Gioca\"}}\n" + std::string(c.line) + "\n");
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_EQ(s.play, 0) << c.line;
        ASSERT_EQ(r.lines.size(), 1u) << c.line;
        EXPECT_EQ(r.lines[0]["ok"], false) << c.line;
        EXPECT_NE(r.err.find(r.file.string() + ":2: " + c.says), std::string::npos) << r.err;
    }
}

TEST(InputScript, TypeAndKeyStepsReachTheFocusedField) {
    Screen s;
    // Nothing has been tapped, so no field has the focus, and the step waits out its 0.2 s before
    // failing.
    auto r = s.run("{\"type\": \"early\", \"timeout\": 0.2}\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":1: type: no input field has the focus after 0.2 s"), std::string::npos) << r.err;

    Screen t;
    // The tap gives the field the focus that the later steps need. `é` takes two bytes in UTF-8
    // but one Backspace: the first removes it whole and the second removes the 4, leaving
    // `Nick123`. Deleting byte by byte would leave `Nick1234`.
    r = t.run(
        "{\"tap\": {\"object\": \"Name Field\"}}\n"
        "{\"type\": \"Nick1234é\"}\n"
        "{\"key\": \"Backspace\"}\n"
        "{\"key\": \"Backspace\"}\n"
        "{\"expect\": {\"text\": \"Nick123\"}}\n"
        "{\"key\": \"Return\"}\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(t.field->text(), "Nick123");
    // Return ends the editing, which is what passes the text to onEndEdit.
    EXPECT_EQ(t.endEdit, "Nick123");
    EXPECT_EQ(r.lines[1]["field"], "Test Canvas/Name Field");
    // Text inside a field is reported under the field's path, not under that of the label that
    // draws it.
    EXPECT_EQ(r.lines[4]["target"]["path"], "Test Canvas/Name Field");
}

TEST(InputScript, ADumpListsTheVisibleTextsAndWhetherATapReachesThem) {
    Screen s;
    // With true the dump goes into the step's result line; with a name it goes into a file beside
    // the script.
    auto r = s.run("{\"dump\": true}\n{\"dump\": \"ui.json\"}\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& ui = r.lines[0]["ui"];
    std::map<std::string, Json> byPath;
    for (const Json& e : ui["elements"]) byPath[e["path"]] = e;
    EXPECT_EQ(byPath["Test Canvas/Play"]["kind"], "button");
    EXPECT_EQ(byPath["Test Canvas/Play"]["text"], "Gioca");
    EXPECT_EQ(byPath["Test Canvas/Play"]["tappable"], true);
    EXPECT_EQ(byPath["Test Canvas/Play/Label"]["kind"], "text");
    // A covered button is still listed, since it is active; only tappable tells that a press would
    // not reach it.
    EXPECT_EQ(byPath["Test Canvas/Covered"]["tappable"], false);
    EXPECT_EQ(byPath["Test Canvas/Popup/Label"]["text"], "Attenzione");
    EXPECT_EQ(byPath["Test Canvas/Name Field"]["kind"], "inputField");
    EXPECT_FALSE(byPath.contains("Test Canvas/Hidden"));
    // Next is absent because no dialogue is waiting, so the controller keeps its buttons hidden.
    EXPECT_FALSE(byPath.contains("Test Canvas/Dialogue/Next"));
    Json file = Json::parse(std::ifstream(s.app.dataDir() / "ui.json"));
    // Nothing on screen changes between the two steps, so both dumps must be equal.
    EXPECT_EQ(file, ui);
}

TEST(InputScript, StandardInputIsReadAStepAtATimeAfterTheLastResult) {
    Screen s;
    std::ostringstream out, err;
    int asked = 0;
    std::string seenBeforeTap;
    // The lambda is asked for one line at a time, each time the script wants more input; nullopt
    // ends the input.
    Conversation talk([&]() -> std::optional<std::string> {
        switch (asked++) {
            case 0:
                return "{\"dump\": true}";
            case 1: {
                // Decide from the dump: tap the centre of the button that says "Gioca".
                seenBeforeTap = out.str();
                // Parsing works only if the dump's result is already written when the second step
                // is asked for. A script that read ahead would leave the text empty, and parse
                // would throw.
                Json ui = Json::parse(seenBeforeTap)["ui"];
                for (const Json& e : ui["elements"])
                    if (e["text"] == "Gioca" && e["kind"] == "button") {
                        // Left plus half the width and top plus half the height: 390 + 150 = 540
                        // and 1340 + 60 = 1400. The kind is tested as well because the button's
                        // label shows the same text.
                        const int x = e["rect"][0].get<int>() + e["rect"][2].get<int>() / 2;
                        const int y = e["rect"][1].get<int>() + e["rect"][3].get<int>() / 2;
                        return "{\"tap\": [" + std::to_string(x) + ", " + std::to_string(y) + "]}";
                    }
                // Reached only if the dump lacks the button; the unknown step then makes the run
                // fail.
                return "{\"bad\": 1}";
            }
            default:
                return std::nullopt;
        }
    });
    std::istream in(&talk);
    engine::Application& a = s.app.app();
    ferlow::InputScript script("-", true, in, out, err);
    ASSERT_TRUE(script.open(a));
    const int code = script.finish(a, a.run(2000, [&] { script.beforeFrame(a); }));
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(s.play, 1);
    // One newline means one result line, so nothing but the dump had been answered at that point.
    EXPECT_EQ(std::count(seenBeforeTap.begin(), seenBeforeTap.end(), '\n'), 1);
    EXPECT_NE(out.str().find("{\"line\":2,\"step\":\"tap\",\"ok\":true"), std::string::npos) << out.str();
}

TEST(InputScript, DialogueStepsPressNextAndAnswers) {
    Screen s;
    // The Next button is shown only while the controller waits for it, so this has to come before
    // the run.
    s.dialogue->awaitForNextButton();
    auto r = s.run("{\"next\": true}\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(s.dialogue->isNextButtonClicked());
    EXPECT_EQ(r.lines[0]["target"]["text"], "Avanti");

    Screen t;
    // Two answers are given and the other two slots stay empty; the wait that follows brings the
    // buttons up.
    t.dialogue->configureMultiChoiceButtons("Sì", "No", std::nullopt, std::nullopt);
    t.dialogue->awaitForMultiChoiceButton();
    r = t.run("{\"answer\": 2}\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(t.dialogue->isMultiChoiceButtonClicked(), 2);

    Screen u;
    // No question was asked on this screen, so the answer buttons are hidden and the step runs out
    // of time.
    r = u.run("{\"answer\": 1, \"timeout\": 0.2}\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":1: answer: no answer button 1 on screen after 0.2 s"), std::string::npos) << r.err;

    // Automatic: whatever waits is pressed while other steps run.
    Screen v;
    v.dialogue->awaitForNextButton();
    // The first step only turns automatic pressing on; the wait gives it frames in which to press.
    r = v.run("{\"dialogues\": \"auto\"}\n{\"wait\": 0.2}\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(v.dialogue->isNextButtonClicked());
}

// Where each finger went down and came up, and how many frames it moved, in screen pixels.
struct FingerProbe : engine::Component {
    struct Track {
        glm::vec2 began{0.0f}, ended{0.0f};
        int moves = 0;
    };
    // Ordered by finger id, which lets the test below pair the tracks with its expected fingers by
    // position.
    std::map<int, Track> fingers;
    void update() override {
        // The raw list is read so that a press claimed by a widget is tracked too, such as a drag
        // that starts on the play button.
        for (const engine::Touch& t : engine::Input::rawTouches()) {
            Track& track = fingers[t.fingerId];
            if (t.phase == engine::TouchPhase::Began) track.began = t.position;
            // Frames with phase Began or Ended are left out of the count.
            if (t.phase == engine::TouchPhase::Moved) ++track.moves;
            if (t.phase == engine::TouchPhase::Ended) track.ended = t.position;
        }
    }
};

TEST(InputScript, StrokesMoveTheFingersFromPointToPoint) {
    struct Case {
        const char* step;
        std::vector<std::pair<glm::vec2, glm::vec2>> fingers;  // canvas, origin top left
        int moves;                                             // frames of movement, at 60 a second
    };
    // Moves are seconds times 60: 0.4 s gives 24, so the drag without a duration also takes 0.4 s,
    // a swipe 0.15 s and a pinch 0.3 s. A swipe covers 400 units, or 282.84 on each axis when
    // diagonal. The pinch starts 150 to each side of its centre, and a factor of 0.5 brings that
    // to 75: 390 goes to 465 and 690 to 615.
    for (const Case& c : {
             Case{"{\"drag\": {\"from\": [100, 100], \"to\": [500, 900]}, \"seconds\": 0.4}",
                  {{{100, 100}, {500, 900}}},
                  24},
             Case{"{\"drag\": {\"from\": {\"text\": \"Gioca\"}, \"to\": [540, 400]}}",
                  {{{540, 1400}, {540, 400}}},
                  24},
             Case{"{\"swipe\": \"left\"}", {{{540, 960}, {140, 960}}}, 9},
             Case{"{\"swipe\": \"upright\", \"from\": [100, 1800]}",
                  {{{100, 1800}, {100 + 282.84f, 1800 - 282.84f}}},
                  9},
             Case{"{\"pinch\": 0.5, \"at\": [540, 1100]}",
                  {{{390, 1100}, {465, 1100}}, {{690, 1100}, {615, 1100}}},
                  18},
         }) {
        Screen s;
        // Added before the run, so it sees the stroke from the first touch on.
        auto& probe = SceneObject::create("Probe").addComponent<FingerProbe>();
        auto r = s.run(std::string(c.step) + "\n");
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(probe.fingers.size(), c.fingers.size()) << c.step;
        size_t i = 0;
        for (const auto& [id, track] : probe.fingers) {
            const auto& [from, to] = c.fingers[i++];
            // Touch positions count y from the bottom of a screen 1920 pixels high, so the
            // expected points are flipped before they are compared.
            const glm::vec2 screenFrom(from.x, 1920 - from.y), screenTo(to.x, 1920 - to.y);
            EXPECT_NEAR(glm::distance(track.began, screenFrom), 0.0f, 0.5f) << c.step;
            EXPECT_NEAR(glm::distance(track.ended, screenTo), 0.0f, 0.5f) << c.step;
            // One frame either way is allowed, for rounding the duration to whole frames.
            EXPECT_NEAR(track.moves, c.moves, 1) << c.step;
        }
    }
}

}  // namespace
