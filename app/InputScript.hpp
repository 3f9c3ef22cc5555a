#pragma once
// `ferlow --input FILE`: drives the game from a script of steps, one JSON object a line, the way
// a tester plays: tap what is on screen by its text, type, swipe, wait for a screen, take a
// picture. Every press goes through the platform input (the events a window or a touch screen
// would deliver), so the game cannot tell a script from a person.
//
// Each step prints one JSON result line on stdout. A step that fails writes the current frame
// next to FILE as FILE.failed.png, prints `FILE:LINE: reason (the frame is in PATH)` on stderr
// and ends the run with exit code 1; after the last step the run ends with 0. FILE "-" reads the
// steps from standard input as they arrive, each result line flushed before the next step is
// read; its failed frame goes to a temporary file (ferlow-stdin-XXXXXX.failed.png).
//
// Time limits count game time (unscaled, so a paused game does not stop them): headless runs
// step fixed frames as fast as the machine allows, a window runs in real time.
#include <deque>
#include <filesystem>
#include <glm/glm.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/puzzle/LevelState.hpp"

namespace engine {
class Application;
class UiSnapshot;
}  // namespace engine

namespace ferlow {

// What a step looks for: an element by its shown text or its name, a scene, a sound heard in this
// run (headless runs only: they keep a log of what would have played), or a point.
struct InputTarget {
    enum class Kind { Text, TextContains, Object, Path, Scene, Sound, Point };
    Kind kind = Kind::Text;
    std::string value;
    glm::vec2 point{0.0f};           // canvas, origin top left
    nlohmann::ordered_json written;  // as written, echoed in the result line
};

struct InputStep {
    int line = 0;
    std::string name;
    std::optional<InputTarget> target;  // until, tap, expect, expectNot; drag's "from"
    std::optional<InputTarget> to;      // drag's "to"
    std::optional<InputTarget> at;      // swipe's "from", pinch's "at"
    double seconds = 0;                 // wait; drag's duration
    double timeout = 10;
    double number = 0;  // pinch factor, answer number
    std::string text;   // type, key, swipe direction, shot or dump file, dialogues mode
    bool toStdout = false;

    // Reads one line; an error message for a malformed line or an unknown step.
    static std::optional<std::string> parse(const std::string& json, int line, InputStep& out);
};

class InputScript {
public:
    // source: the script file, or "-" for standard input (in). Without headless, standard input
    // is read without blocking the window. The steps' result lines go to out, failures to err.
    InputScript(std::string source, bool headless, std::istream& in = std::cin, std::ostream& out = std::cout,
                std::ostream& err = std::cerr);
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // Reads and checks every line of a file before the first frame (a malformed line fails the
    // run before anything is played). False once the failure is reported.
    bool open(engine::Application& app);
    // Called before each frame: carries the steps forward, queueing this frame's input.
    void beforeFrame(engine::Application& app);
    // After the frame loop: a run that ended before its last step (the window was closed,
    // --frames ran out) fails at the step it was on. Returns the exit code.
    int finish(engine::Application& app, int runExitCode);

    // One stroke of one or two fingers from `from` to `to` (screen pixels) over `seconds`;
    // zero seconds is a tap. The first finger also drives the pointer, as a mouse would.
    struct Gesture {
        struct Finger {
            int id;
            glm::vec2 from, to;
        };
        std::vector<Finger> fingers;
        bool pointer = true;
        double seconds = 0;
        int phase = 0;  // 0 not begun, 1 moving, 2 released, 3 done
        double started = 0;
    };

    // The table of steps (InputScript.cpp): how each is read and played.
    struct Steps;

private:
    enum class Status { Pending, Done, Failed };

    bool nextStep();
    bool readLine(std::string& text, int& line);
    Status poll(engine::Application& app);
    // Looks for a target; Done with its echo and centre once it is on screen (and, with
    // needTappable, reachable by a tap), Failed with reason_ once the step's time is up.
    Status locate(const InputTarget& t, const std::string& verb, bool needTappable,
                  nlohmann::ordered_json& echo, glm::vec2& center);
    void startGesture(Gesture g);
    // Queues this frame's part of the stroke; false once it has ended (a frame after the release).
    bool advanceGesture();
    void pressDialogues();
    void succeed(nlohmann::ordered_json extra = {});
    void fail(engine::Application& app, int line, const std::string& step, const std::string& reason);
    // Where a failing run's last frame goes; empty when no file can be made for it.
    std::filesystem::path failedFramePath() const;
    std::filesystem::path resolve(const std::string& path) const;
    double elapsed() const;
    bool sceneShown(const std::string& name) const;
    std::string describeScreen(const engine::UiSnapshot& snap) const;

    std::string source_;
    bool headless_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    bool fromStdin_;
    std::filesystem::path folder_;
    std::deque<InputStep> steps_;
    int stdinLine_ = 0;
    // Windowed runs read standard input on a thread of their own.
    struct Reader {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
    };
    std::shared_ptr<Reader> reader_;
    bool inputEnded_ = false;
    bool failed_ = false;
    bool finished_ = false;

    std::optional<InputStep> current_;
    double stepStart_ = 0;
    int phase_ = 0;
    nlohmann::ordered_json found_;  // the target's echo, once found
    std::string reason_;
    std::optional<Gesture> gesture_;
    engine::Ref<engine::SceneObject> solver_;
    std::string solveError_;
    std::optional<LevelState> movedFrom_;  // the board the last move step answered for

    bool autoDialogues_ = false;
    std::map<std::string, long> scenesSeen_;  // scene name, frame count when first seen
};

}  // namespace ferlow
