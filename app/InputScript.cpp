/*
 * Drives the game from a list of JSON steps and prints one JSON line for a step's result.
 * InputStep::parse checks a line against the step table, nextStep makes it the current step, and
 * beforeFrame polls that step through the same table until it is done or has failed. Steps that
 * press the screen start a gesture, which queues touch and pointer events over several frames
 * while polling is held back. For a script file, open has to run before the first beforeFrame, and
 * finish then turns what is left into the exit code. The first failure ends the script.
 */
#include "app/InputScript.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Application.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/SilentMixer.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/UiSnapshot.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/puzzle/SolutionSearch.hpp"

namespace ferlow {
namespace {

using Json = nlohmann::ordered_json;

// Seconds a step may wait for what it needs when its line gives no "timeout". The solve step gets
// more because it plays a whole level.
constexpr double kDefaultTimeout = 10.0;
constexpr double kSolveTimeout = 300.0;
// In canvas units: a "right" swipe from [540, 960] ends at [940, 960].
constexpr float kSwipeLength = 400.0f;
constexpr double kSwipeSeconds = 0.15;
constexpr double kPinchSeconds = 0.3;
constexpr float kPinchSpread = 300.0f;  // canvas units between the two fingers at the start
// Touch ids. The pinch has two of its own, apart from the finger that taps and drags.
constexpr int kFinger = 0;
constexpr int kPinchA = 30, kPinchB = 31;

// A name with a prefix maps to the plain key, so "Ctrl+Z" and "Z" both give Key::Z. The key step
// reads the modifier from the name itself, so a new prefix needs a line there as well.
const std::map<std::string, engine::Key>& keyNames() {
    static const std::map<std::string, engine::Key> keys = {
        {"Return", engine::Key::Enter},
        {"Escape", engine::Key::Escape},
        {"Backspace", engine::Key::Backspace},
        {"Tab", engine::Key::Tab},
        {"F11", engine::Key::F11},
        {"Delete", engine::Key::Delete},
        {"Left", engine::Key::Left},
        {"Right", engine::Key::Right},
        {"Up", engine::Key::Up},
        {"Down", engine::Key::Down},
        {"Home", engine::Key::Home},
        {"End", engine::Key::End},
        {"Space", engine::Key::Space},
        {"U", engine::Key::U},
        {"Z", engine::Key::Z},
        {"Q", engine::Key::Q},
        // With a modifier held over the press (the name's prefix says which).
        {"Ctrl+Z", engine::Key::Z},
        {"Ctrl+Q", engine::Key::Q},
        {"Shift+Tab", engine::Key::Tab},
    };
    return keys;
}

// Swipe directions on the canvas (origin top left, y down).
const std::map<std::string, glm::vec2>& directions() {
    // About 0.707, which gives the diagonals length 1 like the straight directions. A "downright"
    // swipe of 400 units then moves about 283 along each axis.
    static const float d = std::sqrt(0.5f);
    static const std::map<std::string, glm::vec2> dirs = {
        {"up", {0, -1}},      {"down", {0, 1}},     {"left", {-1, 0}},     {"right", {1, 0}},
        {"upleft", {-d, -d}}, {"upright", {d, -d}}, {"downleft", {-d, d}}, {"downright", {d, d}},
    };
    return dirs;
}

// A std::map hands its names over in sorted order, so the lists in error messages are sorted too.
std::string joinKeys(const auto& map) {
    std::string out;
    for (const auto& [name, value] : map) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The caller sets pressed when the step needs a place on the canvas, which rules out scenes and
// sounds. The JSON is kept in written so that result lines can repeat the target as the script
// gave it.
std::optional<std::string> parseTarget(const nlohmann::json& j, bool pressed, InputTarget& out) {
    out.written = j;
    if (j.is_array()) {
        if (j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return "a point is [x, y] on the 1080x1920 canvas, not " + j.dump();
        out.kind = InputTarget::Kind::Point;
        out.point = {j[0].get<float>(), j[1].get<float>()};
        return std::nullopt;
    }
    static const std::map<std::string, InputTarget::Kind> kinds = {
        {"text", InputTarget::Kind::Text},     {"textContains", InputTarget::Kind::TextContains},
        {"object", InputTarget::Kind::Object}, {"path", InputTarget::Kind::Path},
        {"scene", InputTarget::Kind::Scene},   {"sound", InputTarget::Kind::Sound},
    };
    // The order of these tests matters: key() may be asked only of an object's entry, and begin()
    // may be read only once the object is known to have one.
    if (!j.is_object() || j.size() != 1 || !kinds.contains(j.begin().key()) || !j.begin()->is_string())
        return "a target is {\"text\": \"...\"}, {\"textContains\": \"...\"}, {\"object\": \"Name\"}, "
               "{\"path\": \"A/B/C\"}, {\"scene\": \"Name\"}, {\"sound\": \"clip\"} or [x, y], not " +
               j.dump();
    out.kind = kinds.at(j.begin().key());
    out.value = j.begin()->get<std::string>();
    if ((out.kind == InputTarget::Kind::Scene || out.kind == InputTarget::Kind::Sound) && pressed)
        return "a " + j.begin().key() + " cannot be pressed; name an element";
    return std::nullopt;
}

std::string describe(const InputTarget& t) {
    switch (t.kind) {
        case InputTarget::Kind::Text:
            return "text \"" + t.value + "\"";
        case InputTarget::Kind::TextContains:
            return "text containing \"" + t.value + "\"";
        case InputTarget::Kind::Object:
            return "object \"" + t.value + "\"";
        case InputTarget::Kind::Path:
            return "path \"" + t.value + "\"";
        case InputTarget::Kind::Scene:
            return "scene \"" + t.value + "\"";
        case InputTarget::Kind::Sound:
            return "sound \"" + t.value + "\"";
        case InputTarget::Kind::Point:
            return "point " + t.written.dump();
    }
    return "";
}

// The element a target names on the current screen (the top-most one), or -1.
int find(const engine::UiSnapshot& snap, const InputTarget& t) {
    std::vector<int> hits;
    switch (t.kind) {
        case InputTarget::Kind::Text:
        case InputTarget::Kind::TextContains:
            // Text hits go through owner() before they are returned; hits by name or path are
            // returned as found.
            hits = snap.withText(t.value, t.kind == InputTarget::Kind::TextContains);
            return hits.empty() ? -1 : snap.owner(hits.back());
        case InputTarget::Kind::Object:
            hits = snap.withName(t.value);
            break;
        case InputTarget::Kind::Path:
            for (size_t i = 0; i < snap.elements().size(); ++i)
                if (snap.elements()[i].path == t.value) hits.push_back(static_cast<int>(i));
            break;
        case InputTarget::Kind::Scene:
        case InputTarget::Kind::Sound:
        case InputTarget::Kind::Point:
            break;
    }
    // The last hit counts as the top-most, so hits 3, 7 and 12 give 12. Scenes, sounds and points
    // leave the list empty and give -1; locate handles those kinds before it calls this.
    return hits.empty() ? -1 : hits.back();
}

// Seconds as a person writes them: 10, 1.5.
std::string seconds(double s) {
    // Stream formatting drops trailing zeros: 10.0 becomes "10 s" and 1.5 becomes "1.5 s".
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

// Two decimals keep the result lines short: 1.23456 becomes 123.456, then 123, then 1.23.
double roundTime(double t) {
    return std::round(t * 100.0) / 100.0;
}

InteractiveTextController* dialoguePanel() {
    InteractiveTextController* found = nullptr;
    engine::SceneManager::instance().forEachRoot([&](engine::SceneObject& root) {
        // Once a panel is found the remaining roots are skipped, so the first root that has one
        // decides.
        if (!found)
            if (auto panels = root.componentsInChildren<InteractiveTextController>(); !panels.empty())
                found = panels.front();
    });
    return found;
}

// The screen index of the dialogue's next button (answer 0) or of answer N, when on screen.
int dialogueButton(const engine::UiSnapshot& snap, int answer) {
    InteractiveTextController* panel = dialoguePanel();
    if (!panel) return -1;
    // The position in this array is the answer number, with the next button at 0, so the order
    // must not change.
    engine::SceneObject* buttons[] = {panel->nextButton.get(), panel->mcButton1.get(), panel->mcButton2.get(),
                                      panel->mcButton3.get(), panel->mcButton4.get()};
    // An answer outside 0-4 becomes null here instead of reading past the five entries. A button
    // the panel does not have ends the same way, as -1.
    engine::SceneObject* wanted = answer >= 0 && answer <= 4 ? buttons[answer] : nullptr;
    if (!wanted) return -1;
    for (size_t i = 0; i < snap.elements().size(); ++i)
        if (snap.elements()[i].object == wanted) return static_cast<int>(i);
    return -1;
}

GameController* levelController() {
    // Null when there is no such object or it lacks the component, which the solve and move steps
    // report as not being in a level.
    auto* o = engine::SceneObject::find(GameController::OBJECT_NAME);
    return o ? o->component<GameController>() : nullptr;
}

using Gesture = InputScript::Gesture;
// Both ends are the same point and the duration is 0, so advanceGesture goes from the press
// straight to the release on the next frame.
Gesture tapAt(glm::vec2 canvasPoint) {
    const glm::vec2 p = engine::UiSnapshot::toScreen(canvasPoint);
    return {{{kFinger, p, p}}, true, 0.0};
}

// The ends are converted to screen positions once, when the stroke is made, so a change of layout
// during the stroke does not bend its path.
Gesture stroke(glm::vec2 from, glm::vec2 to, double seconds) {
    return {{{kFinger, engine::UiSnapshot::toScreen(from), engine::UiSnapshot::toScreen(to)}}, true, seconds};
}

// Reads a field of seconds (or of a number at least min) when the step has it.
std::optional<std::string> readNumber(const nlohmann::json& j, const char* key, double& dst, double min) {
    // A missing field leaves dst alone, so callers put the default there first.
    if (!j.contains(key)) return std::nullopt;
    // The type is tested first because get<double>() throws on a value that is not a number.
    if (!j[key].is_number() || j[key].get<double>() < min)
        return std::string("\"") + key + "\" takes a number of seconds, not " + j[key].dump();
    dst = j[key].get<double>();
    return std::nullopt;
}

std::optional<std::string> readTarget(const nlohmann::json& t, bool pressed,
                                      std::optional<InputTarget>& dst) {
    InputTarget parsed;
    auto error = parseTarget(t, pressed, parsed);
    // The destination is written only on success. The message does not name the step; callers put
    // that in front.
    if (!error) dst = std::move(parsed);
    return error;
}

}  // namespace

// The steps, one row each: the fields a step takes besides its own, how its line is read, and
// what it does each frame until it is done. A poll returns Pending until the step has printed
// its result line (Done) or failed the run (Failed).
struct InputScript::Steps {
    using Parse = std::optional<std::string> (*)(const nlohmann::json& j, const nlohmann::json& v,
                                                 InputStep& out);
    using Poll = Status (*)(InputScript& self, engine::Application& app, const InputStep& s);
    // A row of the step table. parse runs once when the line is read, poll on each frame the step
    // is current. fields lists what else the line may hold, and InputStep::parse refuses anything
    // outside it. timeout is the default in seconds.
    struct Step {
        std::string name;
        std::set<std::string> fields;
        double timeout;
        Parse parse;
        Poll poll;
    };

    // In name order, as the error for an unknown step lists them.
    static const std::map<std::string, Step>& table();

    // Reports the failure and returns Failed, so that a poll can report and leave in one
    // statement.
    static Status failNow(InputScript& self, engine::Application& app, const InputStep& s,
                          const std::string& why) {
        self.fail(app, s.line, s.name, why);
        return Status::Failed;
    }
    // Prints the result line at once, so a poll must reach this once per step and return its value
    // straight away. The entries of extra follow the common fields.
    static Status done(InputScript& self, Json extra = Json()) {
        self.succeed(std::move(extra));
        return Status::Done;
    }
    // Finds the step's target; the step's own work starts once it is there.
    static Status seek(InputScript& self, engine::Application& app, const InputStep& s, const InputTarget& t,
                       bool tappable, Json& echo, glm::vec2& center) {
        // Pending passes through untouched, and the caller returns it to be asked again next
        // frame. On failure locate has left its message in reason_.
        Status st = self.locate(t, s.name, tappable, echo, center);
        if (st == Status::Failed) failNow(self, app, s, self.reason_);
        return st;
    }

    // --- reading ------------------------------------------------------------------------------
    static std::optional<std::string> parseWait(const nlohmann::json&, const nlohmann::json& v,
                                                InputStep& out) {
        if (!v.is_number() || v.get<double>() < 0) return "wait takes a number of seconds, not " + v.dump();
        out.seconds = v.get<double>();
        return std::nullopt;
    }
    static std::optional<std::string> parseLook(const nlohmann::json&, const nlohmann::json& v,
                                                InputStep& out) {
        // Shared by until, expect and expectNot, which is why the prefix comes from out.name;
        // InputStep::parse sets that before calling here. Nothing is pressed, so scenes and sounds
        // are allowed.
        if (auto e = readTarget(v, false, out.target)) return out.name + ": " + *e;
        return std::nullopt;
    }
    static std::optional<std::string> parseTap(const nlohmann::json&, const nlohmann::json& v,
                                               InputStep& out) {
        if (auto e = readTarget(v, true, out.target)) return "tap: " + *e;
        return std::nullopt;
    }
    static std::optional<std::string> parseDrag(const nlohmann::json& j, const nlohmann::json& v,
                                                InputStep& out) {
        // Exactly two entries, both of them known, leaves no room for a misspelt extra one.
        if (!v.is_object() || !v.contains("from") || !v.contains("to") || v.size() != 2)
            return "drag takes {\"from\": P, \"to\": P}, not " + v.dump();
        if (auto e = readTarget(v["from"], true, out.target)) return "drag from: " + *e;
        if (auto e = readTarget(v["to"], true, out.to)) return "drag to: " + *e;
        // The default has to be set before the field is read. The minimum of 0.01 keeps the
        // duration above zero; at zero advanceGesture would skip the movement and release at the
        // far end.
        out.seconds = 0.4;
        return readNumber(j, "seconds", out.seconds, 0.01);
    }
    static std::optional<std::string> parseSwipe(const nlohmann::json& j, const nlohmann::json& v,
                                                 InputStep& out) {
        // Checking the name here means the lookup with at() during play cannot throw. The key step
        // relies on the same kind of check.
        if (!v.is_string() || !directions().contains(v.get<std::string>()))
            return "swipe takes one of " + joinKeys(directions()) + ", not " + v.dump();
        out.text = v.get<std::string>();
        if (j.contains("from"))
            if (auto e = readTarget(j["from"], true, out.at)) return "swipe from: " + *e;
        return std::nullopt;
    }
    static std::optional<std::string> parsePinch(const nlohmann::json& j, const nlohmann::json& v,
                                                 InputStep& out) {
        // A factor above 1 moves the fingers apart and one below 1 brings them together.
        if (!v.is_number() || v.get<double>() <= 0) return "pinch takes a factor above 0, not " + v.dump();
        out.number = v.get<double>();
        if (j.contains("at"))
            if (auto e = readTarget(j["at"], true, out.at)) return "pinch at: " + *e;
        return std::nullopt;
    }
    static std::optional<std::string> parseType(const nlohmann::json&, const nlohmann::json& v,
                                                InputStep& out) {
        if (!v.is_string()) return "type takes a string, not " + v.dump();
        out.text = v.get<std::string>();
        return std::nullopt;
    }
    static std::optional<std::string> parseKey(const nlohmann::json&, const nlohmann::json& v,
                                               InputStep& out) {
        if (!v.is_string() || !keyNames().contains(v.get<std::string>()))
            return "key takes one of " + joinKeys(keyNames()) + ", not " + v.dump();
        out.text = v.get<std::string>();
        return std::nullopt;
    }
    static std::optional<std::string> parseTrue(const nlohmann::json&, const nlohmann::json& v,
                                                InputStep& out) {
        // Compared as JSON, so the number 1 and the string "true" are both refused.
        if (v != true) return out.name + " takes true, not " + v.dump();
        return std::nullopt;
    }
    static std::optional<std::string> parseAnswer(const nlohmann::json&, const nlohmann::json& v,
                                                  InputStep& out) {
        // The integer test comes first, so 2.0 is refused although its value is whole.
        if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 4)
            return "answer takes a number from 1 to 4, not " + v.dump();
        out.number = v.get<int>();
        return std::nullopt;
    }
    static std::optional<std::string> parseDialogues(const nlohmann::json&, const nlohmann::json& v,
                                                     InputStep& out) {
        if (v != "auto" && v != "manual") return "dialogues takes \"auto\" or \"manual\", not " + v.dump();
        out.text = v.get<std::string>();
        return std::nullopt;
    }
    static std::optional<std::string> parseShot(const nlohmann::json&, const nlohmann::json& v,
                                                InputStep& out) {
        if (!v.is_string() || v.get<std::string>().empty()) return "shot takes a file name, not " + v.dump();
        out.text = v.get<std::string>();
        return std::nullopt;
    }
    static std::optional<std::string> parseDump(const nlohmann::json&, const nlohmann::json& v,
                                                InputStep& out) {
        // true leaves text empty and sends the dump into the result line; false is refused like
        // any other value.
        if (v == true) {
            out.toStdout = true;
        } else if (v.is_string() && !v.get<std::string>().empty()) {
            out.text = v.get<std::string>();
        } else {
            return "dump takes a file name or true, not " + v.dump();
        }
        return std::nullopt;
    }

    // --- playing ------------------------------------------------------------------------------
    static Status wait(InputScript& self, engine::Application&, const InputStep& s) {
        // The tiny margin absorbs rounding in the clock. Sixty frames of 1/60 s can add up to just
        // under 1, and "wait": 1 would then take a frame too many.
        return self.elapsed() + 1e-9 < s.seconds ? Status::Pending : done(self);
    }
    static Status until(InputScript& self, engine::Application& app, const InputStep& s) {
        glm::vec2 center{0.0f};
        Status st = seek(self, app, s, *s.target, false, self.found_, center);
        return st == Status::Done ? done(self, {{"target", self.found_}}) : st;
    }
    static Status expect(InputScript& self, engine::Application& app, const InputStep& s) {
        // With no time allowed, locate decides on the first poll, since 0 seconds elapsed already
        // reaches a timeout of 0. It also leaves the "after ..." part out of the message.
        self.current_->timeout = 0;
        return until(self, app, s);
    }
    static Status expectNot(InputScript& self, engine::Application& app, const InputStep& s) {
        self.current_->timeout = 0;
        const bool sound = s.target->kind == InputTarget::Kind::Sound;
        // Without this test locate would answer Failed for a sound it cannot hear, and the code
        // below would take that for a sound that did not play and pass the step.
        if (sound && !engine::SilentMixer::active())
            return failNow(self, app, s, "expectNot: only a headless run hears what plays");
        Json echo;
        glm::vec2 center{0.0f};
        // Anything but Done counts as absent. The target need not be tappable, so an element that
        // is covered by another still counts as being on screen.
        if (self.locate(*s.target, s.name, false, echo, center) != Status::Done)
            return done(self, {{"target", s.target->written}});
        if (s.target->kind == InputTarget::Kind::Point)
            return failNow(self, app, s, "expectNot: a point is always on screen");
        // Only elements have a path and a rectangle in their echo; for a scene or a sound the
        // bracketed part is left out.
        return failNow(self, app, s,
                       "expectNot: " + describe(*s.target) + (sound ? " was heard" : " is on screen") +
                           (echo.contains("path")
                                ? " (" + echo["path"].get<std::string>() + " at " + echo["rect"].dump() + ")"
                                : ""));
    }
    static Status tap(InputScript& self, engine::Application& app, const InputStep& s) {
        // Phase 0 looks for the target, phase 1 reports. beforeFrame does not poll while the
        // gesture runs: a target found on frame 10 is pressed on 10 and released on 11, and the
        // result line comes on 12.
        if (self.phase_ == 0) {
            glm::vec2 center{0.0f};
            Status st = seek(self, app, s, *s.target, true, self.found_, center);
            if (st != Status::Done) return st;
            self.startGesture(tapAt(center));
            self.phase_ = 1;
            return Status::Pending;
        }
        return done(self, {{"target", self.found_}});
    }
    static Status drag(InputScript& self, engine::Application& app, const InputStep& s) {
        if (self.phase_ == 0) {
            Json to;
            glm::vec2 center{0.0f}, end{0.0f};
            Status st = seek(self, app, s, *s.target, true, self.found_, center);
            if (st != Status::Done) return st;
            // Both ends must be found in the same frame, or nothing starts and both are looked up
            // again on the next. The start has to be tappable, while the end only has to be on
            // screen.
            if ((st = seek(self, app, s, *s.to, false, to, end)) != Status::Done) return st;
            // Until here found_ holds the echo of the start alone; it now becomes the pair that
            // the result line prints.
            self.found_ = Json{{"from", self.found_}, {"to", to}};
            self.startGesture(stroke(center, end, s.seconds));
            self.phase_ = 1;
            return Status::Pending;
        }
        return done(self, self.found_);
    }
    // A swipe and a pinch start at the canvas's centre unless the step names a point.
    static Status swipeOrPinch(InputScript& self, engine::Application& app, const InputStep& s) {
        const bool swipe = s.name == "swipe";
        if (self.phase_ == 0) {
            glm::vec2 center =
                glm::vec2(engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight) * 0.5f;
            // The echo when the step names no place, [540, 960] on a 1080x1920 canvas; seek
            // replaces it otherwise.
            self.found_ = Json::array({std::lround(center.x), std::lround(center.y)});
            if (s.at) {
                // A swipe has to start on something tappable; for a pinch it is enough that the
                // element is on screen.
                Status st = seek(self, app, s, *s.at, swipe, self.found_, center);
                if (st != Status::Done) return st;
            }
            if (swipe) {
                self.startGesture(
                    stroke(center, center + directions().at(s.text) * kSwipeLength, kSwipeSeconds));
            } else {
                // Each finger starts 150 units from the centre, and the factor scales that
                // distance. Around x = 540, a factor of 2 takes the fingers from 390 and 690 to
                // 240 and 840.
                const glm::vec2 half(kPinchSpread * 0.5f, 0.0f);
                const float f = static_cast<float>(s.number);
                auto at = [](glm::vec2 p) { return engine::UiSnapshot::toScreen(p); };
                // The false turns the pointer off: two fingers cannot be one pointer, so a pinch
                // is sent as touches alone.
                self.startGesture({{{kPinchA, at(center - half), at(center - half * f)},
                                    {kPinchB, at(center + half), at(center + half * f)}},
                                   false,
                                   kPinchSeconds});
            }
            self.phase_ = 1;
            return Status::Pending;
        }
        return done(self, {{swipe ? "from" : "at", self.found_}});
    }
    static Status type(InputScript& self, engine::Application& app, const InputStep& s) {
        auto* field = dynamic_cast<engine::InputField*>(engine::EventSystem::selected());
        // Focus is required only before the first character. phase_ counts the bytes sent so far,
        // so once it is above 0 the typing goes on even if the field loses the focus.
        if (self.phase_ == 0 && (!field || !field->isActiveAndEnabled())) {
            if (self.elapsed() < s.timeout) return Status::Pending;
            return failNow(
                self, app, s,
                "type: no input field has the focus after " + seconds(s.timeout) + " (tap one first)");
        }
        // One character a frame, as a keyboard sends them.
        size_t at = static_cast<size_t>(self.phase_);
        if (at < s.text.size()) {
            size_t len = 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are sent together
            // with its first byte. For "è", the bytes C3 A8, len becomes 2 and the character is
            // not split between frames.
            while (at + len < s.text.size() && (static_cast<unsigned char>(s.text[at + len]) & 0xC0) == 0x80)
                ++len;
            engine::Input::queueText(s.text.substr(at, len));
            self.phase_ = static_cast<int>(at + len);
            return Status::Pending;
        }
        Json extra{{"text", s.text}};
        // By now the last character may have closed the field or moved the focus, so the field is
        // named only if one is still selected.
        if (field) extra["field"] = engine::UiSnapshot::pathOf(field->object());
        return done(self, std::move(extra));
    }
    static Status key(InputScript& self, engine::Application&, const InputStep& s) {
        const engine::Key key = keyNames().at(s.text);
        // Phase 0 presses, phase 1 releases and phase 2 reports, so the key is down for one frame
        // and the result line comes after the release was queued.
        if (self.phase_ < 2) {
            // The modifier is queued ahead of the key, so that it is already down when the key's
            // press is read.
            if (s.text.starts_with("Ctrl+")) engine::Input::queueKey(engine::Key::Ctrl, self.phase_ == 0);
            if (s.text.starts_with("Shift+")) engine::Input::queueKey(engine::Key::Shift, self.phase_ == 0);
            engine::Input::queueKey(key, self.phase_ == 0);
            ++self.phase_;
            return Status::Pending;
        }
        return done(self, {{"key", s.text}});
    }
    // "next" presses the dialogue's next button, "answer" one of its answers.
    static Status dialogueButtonStep(InputScript& self, engine::Application& app, const InputStep& s) {
        const bool next = s.name == "next";
        if (self.phase_ == 0) {
            // Answers keep their own number, 1 to 4, and 0 stands for the next button, matching
            // the array in dialogueButton.
            const int which = next ? 0 : static_cast<int>(s.number);
            const engine::UiSnapshot snap = engine::UiSnapshot::take();
            const int i = dialogueButton(snap, which);
            // A button that is on screen but not yet tappable is waited for like one that is
            // missing.
            if (i >= 0 && snap.elements()[static_cast<size_t>(i)].tappable) {
                const engine::UiElement& e = snap.elements()[static_cast<size_t>(i)];
                self.found_ =
                    Json{{"text", e.text}, {"rect", engine::UiSnapshot::rectJson(e.rect)}, {"path", e.path}};
                self.startGesture(tapAt(e.center()));
                self.phase_ = 1;
                return Status::Pending;
            }
            if (self.elapsed() < s.timeout) return Status::Pending;
            const std::string what =
                next ? std::string("dialogue next button") : "answer button " + std::to_string(which);
            return failNow(self, app, s,
                           s.name + ": no " + what + " on screen after " + seconds(s.timeout) + "; " +
                               self.describeScreen(snap));
        }
        return done(self, {{"target", self.found_}});
    }
    static Status dialogues(InputScript& self, engine::Application&, const InputStep& s) {
        // The automatic presses come earlier in beforeFrame than the steps do, so a change made
        // here is first felt on the next frame.
        self.autoDialogues_ = s.text == "auto";
        return done(self, {{"dialogues", s.text}});
    }
    static Status solve(InputScript& self, engine::Application& app, const InputStep& s) {
        if (self.phase_ == 0) {
            // Outside a level the step fails at once instead of waiting for one to open, so a
            // script should wait for the level first.
            if (!levelController())
                return failNow(self, app, s,
                               "solve: not in a level; " + self.describeScreen(engine::UiSnapshot::take()));
            // The level is played by a LevelAutoplay component on an object of its own, kept
            // across scene loads. This step only starts it and then watches it.
            auto& driver = engine::SceneObject::create("[INPUT SOLVE]");
            driver.dontDestroyOnLoad();
            auto& play = driver.addComponent<LevelAutoplay>();
            play.quickDialogues = self.headless_;
            // The callback just stores the reason; the next poll reports it, so the run is not
            // failed from inside the component's own call.
            play.onFailed = [&self](const std::string& reason) { self.solveError_ = reason; };
            self.solver_ = &driver;
            self.solveError_.clear();
            self.phase_ = 1;
            return Status::Pending;
        }
        // The object or its component may be gone by the next poll, so the component is looked up
        // afresh each time instead of being kept as a pointer.
        auto* play = self.solver_ ? self.solver_->component<LevelAutoplay>() : nullptr;
        if (!self.solveError_.empty() || !play)
            return failNow(self, app, s, "solve: " + (play ? self.solveError_ : "the level was left"));
        if (play->finished()) {
            // Read before the driver is destroyed, because the count lives in its component.
            const int moves = play->movesPlayed();
            engine::SceneObject::destroy(self.solver_.get());
            self.solver_.reset();
            return done(self, {{"moves", moves}});
        }
        if (self.elapsed() >= s.timeout)
            return failNow(self, app, s, "solve: the level was not won after " + seconds(s.timeout));
        return Status::Pending;
    }
    // The next move of a shortest solution from the board as it stands, where a finger makes it
    // ({"tap": [x, y]} or {"drag": [[x, y], [x, y]]} on the 1080x1920 canvas, like a target's
    // rect), once the level takes moves: the step plays nothing itself, so whoever reads the line
    // (a browser test's real touches) solves the level through the page's own input. A second
    // move step waits until the board has changed since the first answered.
    static Status move(InputScript& self, engine::Application& app, const InputStep& s) {
        GameController* gc = levelController();
        LevelPlayer* player = gc ? gc->activeLevelPlayer.get() : nullptr;
        engine::SceneObject* stage = gc ? gc->view().dramaticDialogueController.get() : nullptr;
        // A move is given only when the board can take it: the level is on and not yet won, its
        // input is enabled, no tween runs on the player, and neither the loader nor the dialogue
        // stage is in front. The last test holds a second move step back until the state differs
        // from the one the first was answered for.
        const bool takesMoves = player && gc->uiEnabled && !player->won() &&
                                !engine::Tween::isTweening(player->object()) &&
                                !(gc->view().loader && gc->view().loader->activeSelf()) &&
                                !(stage && stage->activeInHierarchy()) &&
                                (!self.movedFrom_ || player->session.state() != *self.movedFrom_);
        if (!takesMoves) {
            if (self.elapsed() < s.timeout) return Status::Pending;
            // Three causes are told apart: there is no level, the board is still as it was when
            // the last move was given out, or something else kept the level from taking a move.
            return failNow(self, app, s,
                           !gc ? "move: not in a level"
                           : self.movedFrom_ && player && player->session.state() == *self.movedFrom_
                               ? "move: the last move was not made on the board"
                               : "move: the level takes no move after " + seconds(s.timeout));
        }
        // The search starts again from the present board on each move step, so the answer stays
        // right even if the last move made was not the one suggested.
        const SearchResult plan = SolutionSearch::shortest(player->session.state());
        if (!plan.solvable || plan.moves.empty()) return failNow(self, app, s, "move: no solution from here");
        const Move& next = plan.moves.front();
        auto a = LevelAutoplay::screenPositionOf(*player, next.a);
        // A turn involves one block, so its second position is just a copy of the first and the
        // test below covers both kinds.
        auto b = next.kind == Move::Kind::Turn ? a : LevelAutoplay::screenPositionOf(*player, next.b);
        if (!a || !b) return failNow(self, app, s, "move: a block of the solution is not on the board");
        auto point = [](glm::vec2 screen) {
            const glm::vec2 c = engine::Canvas::screenToCanvas(screen);
            // screenToCanvas counts y upwards while targets count it downwards, so the height is
            // turned over: on a canvas 1920 high, y = 300 is written as 1620.
            return Json::array({std::lround(c.x), std::lround(engine::Canvas::kReferenceHeight - c.y)});
        };
        // Stored when the move is given out, before anyone makes it; the next move step compares
        // the board with this.
        self.movedFrom_ = player->session.state();
        // "left" counts the move being given, so the last one of a solution prints 1.
        Json where = next.kind == Move::Kind::Turn ? Json{{"tap", point(*a)}}
                                                   : Json{{"drag", Json::array({point(*a), point(*b)})}};
        where["left"] = plan.moves.size();
        return done(self, std::move(where));
    }
    static Status shot(InputScript& self, engine::Application& app, const InputStep& s) {
        // The file lands beside the script, but the result line repeats the name as the step wrote
        // it.
        const std::filesystem::path file = self.resolve(s.text);
        if (!app.platform().screenshot(file.string()))
            return failNow(self, app, s, "shot: could not write " + file.string());
        return done(self, {{"file", s.text}});
    }
    static Status dump(InputScript& self, engine::Application& app, const InputStep& s) {
        Json ui = engine::UiSnapshot::take().toJson();
        if (s.toStdout) return done(self, {{"ui", std::move(ui)}});
        const std::filesystem::path file = self.resolve(s.text);
        std::ofstream out(file);
        out << ui.dump(2) << "\n";
        // A stream that could not be opened stays in its failed state through the write, so this
        // one test catches that case too.
        if (!out) return failNow(self, app, s, "dump: could not write " + file.string());
        return done(self, {{"file", s.text}});
    }
};

const std::map<std::string, InputScript::Steps::Step>& InputScript::Steps::table() {
    // Built on first use and shared by the parser and the player, so a step that can be read can
    // also be played.
    static const std::map<std::string, Step> steps = [] {
        const std::vector<Step> rows = {
            // name, the fields it takes besides its own, its time limit, how it is read and played
            {"wait", {}, kDefaultTimeout, parseWait, wait},
            {"until", {"timeout"}, kDefaultTimeout, parseLook, until},
            {"expect", {}, kDefaultTimeout, parseLook, expect},
            {"expectNot", {}, kDefaultTimeout, parseLook, expectNot},
            {"tap", {"timeout"}, kDefaultTimeout, parseTap, tap},
            {"drag", {"seconds"}, kDefaultTimeout, parseDrag, drag},
            {"swipe", {"from"}, kDefaultTimeout, parseSwipe, swipeOrPinch},
            {"pinch", {"at"}, kDefaultTimeout, parsePinch, swipeOrPinch},
            {"type", {"timeout"}, kDefaultTimeout, parseType, type},
            {"key", {}, kDefaultTimeout, parseKey, key},
            {"next", {"timeout"}, kDefaultTimeout, parseTrue, dialogueButtonStep},
            {"answer", {"timeout"}, kDefaultTimeout, parseAnswer, dialogueButtonStep},
            {"dialogues", {}, kDefaultTimeout, parseDialogues, dialogues},
            {"solve", {"timeout"}, kSolveTimeout, parseTrue, solve},
            {"move", {"timeout"}, kDefaultTimeout, parseTrue, move},
            {"shot", {}, kDefaultTimeout, parseShot, shot},
            {"dump", {}, kDefaultTimeout, parseDump, dump},
        };
        std::map<std::string, Step> byName;
        // Keyed by the row's own name. emplace keeps the first of two rows with the same name, so
        // names must be unique.
        for (const Step& row : rows) byName.emplace(row.name, row);
        return byName;
    }();
    return steps;
}

std::optional<std::string> InputStep::parse(const std::string& text, int line, InputStep& out) {
    // Clears whatever the caller's object held, so no target or text from an earlier step can
    // linger.
    out = InputStep{};
    out.line = line;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        // A step is one line: its column is what locates the fault.
        if (auto p = what.find("line 1, "); p != std::string::npos) what.erase(p, 8);
        return "not a JSON line: " + what;
    }
    if (!j.is_object())
        return "a step is a JSON object such as {\"tap\": {\"text\": \"Gioca\"}}, not " + j.dump();
    const auto& steps = InputScript::Steps::table();
    // The step's name may stand anywhere among the fields, so {"timeout": 2, "tap": ...} is read
    // as a tap. Two step names on one line are an error, since neither could be said to come
    // first.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!steps.contains(it.key())) continue;
        if (!out.name.empty()) return "one step a line: both \"" + out.name + "\" and \"" + it.key() + "\"";
        out.name = it.key();
    }
    if (out.name.empty()) {
        // nlohmann::json sorts its keys, so with several unknown ones the message names the first
        // in that order, not the first written.
        const std::string first = j.empty() ? std::string("{}") : "\"" + j.begin().key() + "\"";
        return "unknown step " + first + " (steps: " + joinKeys(steps) + ")";
    }
    const InputScript::Steps::Step& step = steps.at(out.name);
    // Without this check a misspelt "timeuot" would be ignored and the step would quietly run with
    // its default.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != out.name && !step.fields.contains(it.key()))
            return "unknown field \"" + it.key() + "\" in a " + out.name + " step";
    // Default first, then the line's own value. A step that does not list "timeout" among its
    // fields has already been refused above if the line gave one.
    out.timeout = step.timeout;
    if (auto e = readNumber(j, "timeout", out.timeout, 0)) return e;
    return step.parse(j, j[out.name], out);
}

InputScript::InputScript(std::string source, bool headless, std::istream& in, std::ostream& out,
                         std::ostream& err)
    : source_(std::move(source)),
      headless_(headless),
      in_(in),
      out_(out),
      err_(err),
      fromStdin_(source_ == "-") {
    // The base for relative file names: for "runs/a.jsonl" a shot named "x.png" goes to
    // "runs/x.png". Standard input has no folder, so the working directory stands in.
    folder_ = fromStdin_ ? std::filesystem::current_path() : std::filesystem::path(source_).parent_path();
    if (fromStdin_ && !headless_) {
        // A window keeps drawing while the test program thinks: the lines are read on a thread
        // of their own, which is left to itself when the run ends (it may wait for input forever).
        reader_ = std::make_shared<Reader>();
        // The thread holds its own share of the Reader, so the queue outlives this object. The
        // stream is only pointed to and has to outlive the thread. getline runs outside the lock,
        // so a read that waits for input does not stop a frame from taking lines.
        std::thread([reader = reader_, stream = &in] {
            for (std::string text; std::getline(*stream, text);) {
                std::lock_guard guard(reader->mutex);
                reader->lines.push_back(std::move(text));
            }
            std::lock_guard guard(reader->mutex);
            reader->ended = true;
        }).detach();
    }
}

InputScript::~InputScript() {
    // Removes the driver of a solve step that failed, timed out or was cut short; a step that
    // succeeds has removed its own.
    if (auto* o = solver_.get()) engine::SceneObject::destroy(o);
}

std::filesystem::path InputScript::resolve(const std::string& path) const {
    std::filesystem::path p(path);
    return p.is_absolute() ? p : folder_ / p;
}

double InputScript::elapsed() const {
    return engine::Time::unscaledTime() - stepStart_;
}

bool InputScript::open(engine::Application& app) {
    // Standard input is read as the run goes, in nextStep, so there is nothing to load.
    if (fromStdin_) return true;
    std::ifstream in(source_);
    if (!in) {
        err_ << source_ << ": cannot read the script" << std::endl;
        // finish looks at this flag and returns 1.
        failed_ = true;
        return false;
    }
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // Blank lines and lines that begin with "//" are skipped but still counted, so the numbers
        // in messages match the file. An indented "//" is not a comment.
        if (text.find_first_not_of(" \t\r") == std::string::npos || text.starts_with("//")) continue;
        InputStep step;
        // The whole file is read before any step plays, so a mistake on the last line stops the
        // run before the first step.
        if (auto error = InputStep::parse(text, line, step)) {
            fail(app, line, "", *error);
            return false;
        }
        steps_.push_back(std::move(step));
    }
    // Tells beforeFrame that an empty queue means the script is over, not that more may come.
    inputEnded_ = true;
    return true;
}

bool InputScript::readLine(std::string& text, int& line) {
    // False has two meanings: no line yet, or no more lines at all. inputEnded_ tells the caller
    // which.
    if (inputEnded_) return false;
    if (reader_) {
        std::lock_guard guard(reader_->mutex);
        if (reader_->lines.empty()) {
            // The end is accepted only when the queue is empty, and both are read under one lock,
            // so lines that arrived just before the end are still played.
            inputEnded_ = reader_->ended;
            return false;
        }
        text = std::move(reader_->lines.front());
        reader_->lines.pop_front();
    } else if (!std::getline(in_, text)) {
        inputEnded_ = true;
        return false;
    }
    line = ++stdinLine_;
    return true;
}

bool InputScript::nextStep() {
    // Goes round again for blank lines and comments. With a script file the steps are already
    // queued and the loop is not entered.
    while (steps_.empty() && fromStdin_) {
        std::string text;
        int line = 0;
        if (!readLine(text, line)) return false;
        if (text.find_first_not_of(" \t\r") == std::string::npos || text.starts_with("//")) continue;
        InputStep step;
        if (auto error = InputStep::parse(text, line, step)) {
            // Reported by the caller through a step that fails at once.
            step.name = "error";
            step.text = *error;
        }
        steps_.push_back(std::move(step));
    }
    if (steps_.empty()) return false;
    // Clock, phase and echo start afresh for the step. movedFrom_ is left as it is, because the
    // next move step needs it.
    current_ = std::move(steps_.front());
    steps_.pop_front();
    stepStart_ = engine::Time::unscaledTime();
    phase_ = 0;
    found_ = Json();
    return true;
}

bool InputScript::sceneShown(const std::string& name) const {
    auto it = scenesSeen_.find(name);
    // Strictly earlier: a scene first seen active on frame 100 counts as shown from frame 101.
    return it != scenesSeen_.end() && it->second < engine::Time::frameCount();
}

void InputScript::beforeFrame(engine::Application& app) {
    if (failed_ || finished_) return;
    // A scene counts as shown once it has run a frame (its components have started).
    std::map<std::string, long> seen;
    auto& scenes = engine::SceneManager::instance();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        const engine::Scene& scene = scenes.sceneAt(i);
        if (!scene.isActivated()) continue;
        auto it = scenesSeen_.find(scene.name());
        // A scene that stays active keeps the frame it was first seen on. The map is rebuilt each
        // frame, so a scene that has gone is forgotten and starts anew when it returns.
        seen[scene.name()] = it != scenesSeen_.end() ? it->second : engine::Time::frameCount();
    }
    scenesSeen_ = std::move(seen);
    // Automatic presses leave alone what a step presses itself.
    const bool pressesDialogue = current_ && (current_->name == "next" || current_->name == "answer");
    // Comes before the gesture is advanced, so a press chosen here is queued in this same frame.
    // Nothing is pressed while another gesture runs or while the solve step's driver exists.
    if (!gesture_ && autoDialogues_ && !solver_ && !pressesDialogue) pressDialogues();
    // The fingers of a stroke under way move once a frame.
    if (gesture_ && advanceGesture()) return;
    // Steps that finish at once share a frame, so three expect lines in a row all look at the same
    // one. The loop ends at the first step that has to wait or fails.
    while (true) {
        if (!current_ && !nextStep()) {
            // With the input still open the run goes on, and the next frame asks for a step again.
            if (inputEnded_) {
                finished_ = true;
                app.quit(0);
            }
            return;
        }
        if (current_->name == "error") {
            fail(app, current_->line, "", current_->text);
            return;
        }
        if (poll(app) != Status::Done) return;
        current_.reset();
    }
}

int InputScript::finish(engine::Application& app, int runExitCode) {
    // A failed script gives 1 whatever the run itself returned. A run that stops early, for
    // example at its frame limit, also fails if a step is under way or still queued; otherwise the
    // run's own code stands.
    if (failed_) return 1;
    if (finished_) return runExitCode;
    if (current_) {
        fail(app, current_->line, current_->name, "the run ended before this step finished");
    } else if (!steps_.empty()) {
        fail(app, steps_.front().line, steps_.front().name, "the run ended before this step began");
    } else {
        return runExitCode;
    }
    return 1;
}

void InputScript::succeed(Json extra) {
    // The ordered JSON type prints fields in the order they are added, so the lines start alike
    // and the step's own fields follow.
    Json line;
    line["line"] = current_->line;
    line["step"] = current_->name;
    line["ok"] = true;
    line["frame"] = engine::Time::frameCount();
    line["t"] = roundTime(engine::Time::unscaledTime());
    for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
    // endl flushes, so a program that waits on the other end of a pipe gets the line at once.
    out_ << line.dump() << std::endl;
}

void InputScript::fail(engine::Application& app, int line, const std::string& step,
                       const std::string& reason) {
    failed_ = true;
    Json result;
    result["line"] = line;
    // Lines that could not be read have no step name, and the field is then left out.
    if (!step.empty()) result["step"] = step;
    result["ok"] = false;
    result["frame"] = engine::Time::frameCount();
    result["t"] = roundTime(engine::Time::unscaledTime());
    result["error"] = reason;
    out_ << result.dump() << std::endl;
    const std::filesystem::path picture = failedFramePath();
    const bool shot = !picture.empty() && app.platform().screenshot(picture.string());
    // The usual file:line: form, with "stdin" as the file when the steps come from standard input.
    err_ << (fromStdin_ ? "stdin" : source_) << ":" << line << ": " << reason
         << (shot ? " (the frame is in " + picture.string() + ")"
                  : std::string(" (the frame could not be written)"))
         << std::endl;
    app.quit(1);
}

std::filesystem::path InputScript::failedFramePath() const {
    // Added to the full name, so "a.jsonl" gives "a.jsonl.failed.png" next to the script.
    if (!fromStdin_) return source_ + ".failed.png";
    // Steps from standard input have no folder of their own (the program that writes them may
    // run in a checkout): the frame goes to a temporary file of its own.
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "ferlow-stdin-XXXXXX.failed.png").string();
    // mkstemps replaces the X's in place and needs the length of what follows them, 11 characters
    // here. It creates the file too, which reserves the name; the screenshot is then written to
    // that path.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string_view(".failed.png").size()));
    // An empty path makes fail skip the picture and say that it could not be written.
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

std::string InputScript::describeScreen(const engine::UiSnapshot& snap) const {
    // A list of at most two dozen distinct entries, quoted.
    auto listOf = [&](auto pick) {
        std::string out;
        std::set<std::string> seen;
        for (const auto& e : snap.elements()) {
            const std::string entry = pick(e);
            // Insertion fails for an entry already listed, so repeated texts appear once.
            if (entry.empty() || !seen.insert(entry).second) continue;
            // Reached by the 25th distinct entry, after 24 have been written out.
            if (seen.size() > 24) return out + ", ...";
            out += (out.empty() ? "\"" : ", \"") + entry + "\"";
        }
        return out.empty() ? std::string("none") : out;
    };
    std::string scenes;
    for (const auto& s : snap.scenes()) scenes += (scenes.empty() ? "" : ", ") + s;
    return "scenes: " + (scenes.empty() ? std::string("none") : scenes) +
           "; texts on screen: " + listOf([](const engine::UiElement& e) { return e.text; }) +
           "; buttons: " + listOf([](const engine::UiElement& e) {
               return e.takesPresses() ? e.object->name() : std::string();
           });
}

InputScript::Status InputScript::locate(const InputTarget& t, const std::string& verb, bool needTappable,
                                        Json& echo, glm::vec2& center) {
    // A point needs no search and is accepted at once, whatever lies there. In this function echo
    // and center get their values only on the way to Done, and a scene or a sound leaves center
    // alone.
    if (t.kind == InputTarget::Kind::Point) {
        echo = t.written;
        center = t.point;
        return Status::Done;
    }
    // Looked at only after the search has failed, so a target that appears just as the time runs
    // out still counts.
    const bool timeUp = elapsed() >= current_->timeout;
    const std::string after = current_->timeout > 0 ? " after " + seconds(current_->timeout) : "";
    engine::UiSnapshot snap = engine::UiSnapshot::take();
    if (t.kind == InputTarget::Kind::Scene) {
        if (sceneShown(t.value)) {
            echo = t.written;
            return Status::Done;
        }
    } else if (t.kind == InputTarget::Kind::Sound) {
        // Without a silent mixer waiting would not help, so the step fails at once instead of
        // running into its time limit.
        const engine::SilentMixer* mixer = engine::SilentMixer::active();
        if (!mixer) {
            reason_ = verb + ": only a headless run hears what plays";
            return Status::Failed;
        }
        if (!mixer->heard(t.value).empty()) {
            echo = t.written;
            return Status::Done;
        }
        if (!timeUp) return Status::Pending;
        reason_ = verb + ": " + describe(t) + " not heard in this run" + after;
        return Status::Failed;
    } else if (int i = find(snap, t); i >= 0) {
        const engine::UiElement& e = snap.elements()[static_cast<size_t>(i)];
        // An element that is there but cannot be tapped is waited for, since what covers it may go
        // away. When the time is up, the message names what was hit at its centre.
        if (!needTappable || e.tappable) {
            echo = t.written;
            echo["rect"] = engine::UiSnapshot::rectJson(e.rect);
            echo["path"] = e.path;
            center = e.center();
            return Status::Done;
        }
        if (!timeUp) return Status::Pending;
        const std::string by = engine::UiSnapshot::hitAt(e.center());
        reason_ = verb + ": " + describe(t) + " (" + e.path + " at " +
                  engine::UiSnapshot::rectJson(e.rect).dump() + ") is on screen but covered by " +
                  (by.empty() ? std::string("nothing") : "\"" + by + "\"") + after;
        return Status::Failed;
    }
    if (!timeUp) return Status::Pending;
    reason_ = verb + ": no " + describe(t) + " on screen" + after + "; " + describeScreen(snap);
    return Status::Failed;
}

void InputScript::startGesture(Gesture g) {
    gesture_ = std::move(g);
    // Queues the press in the frame that found the target, before the element can move away from
    // the position just read.
    advanceGesture();
}

bool InputScript::advanceGesture() {
    // True means the gesture still needs this frame and the steps must wait; false means it is
    // over and has been cleared.
    Gesture& g = *gesture_;
    const double now = engine::Time::unscaledTime();
    auto each = [&](engine::TouchPhase phase, float f) {
        for (size_t i = 0; i < g.fingers.size(); ++i) {
            const auto& finger = g.fingers[i];
            const glm::vec2 p = glm::mix(finger.from, finger.to, f);
            engine::Input::queueTouch(finger.id, phase, p);
            // The pointer follows the first finger alone, and only for gestures that ask for one.
            if (i > 0 || !g.pointer) continue;
            if (phase == engine::TouchPhase::Moved)
                engine::Input::queuePointerMove(p);
            else
                engine::Input::queuePointer(p, phase == engine::TouchPhase::Began);
        }
    };
    switch (g.phase) {
        case 0:
            each(engine::TouchPhase::Began, 0.0f);
            g.started = now;
            // A tap lasts 0 seconds and skips the movement. That also keeps the division in the
            // next case away from zero.
            g.phase = g.seconds > 0 ? 1 : 2;
            return true;
        case 1: {
            // The share of the way covered, held at 1 so a late frame does not overshoot. In a
            // drag of 0.4 s, 0.1 s after the press gives 0.25, a quarter of the way.
            const float f = static_cast<float>(std::min(1.0, (now - g.started) / g.seconds));
            each(engine::TouchPhase::Moved, f);
            // The fingers reach the end first and lift on the next frame, at the same place.
            if (f >= 1.0f) g.phase = 2;
            return true;
        }
        case 2:
            each(engine::TouchPhase::Ended, 1.0f);
            g.phase = 3;
            return true;
        // One frame after the release, so the game has had a frame to act on it before the step is
        // polled again.
        default:
            gesture_.reset();
            return false;
    }
}

void InputScript::pressDialogues() {
    const engine::UiSnapshot snap = engine::UiSnapshot::take();
    // The next button is tried first, then the answers in order, so a question is given its first
    // tappable answer. At most one button is pressed per call.
    for (int button = 0; button <= 4; ++button) {
        const int i = dialogueButton(snap, button);
        if (i >= 0 && snap.elements()[static_cast<size_t>(i)].tappable) {
            // Set directly rather than through startGesture, because beforeFrame advances the
            // gesture right after this call. Starting it here as well would queue the press and
            // the release in one frame.
            gesture_ = tapAt(snap.elements()[static_cast<size_t>(i)].center());
            return;
        }
    }
}

InputScript::Status InputScript::poll(engine::Application& app) {
    const auto& steps = Steps::table();
    auto it = steps.find(current_->name);
    if (it == steps.end())
        return Steps::failNow(*this, app, *current_, "unknown step \"" + current_->name + "\"");
    // The step is passed by reference to current_ itself, so the timeout that expect sets to 0 is
    // also the one its poll reads.
    return it->second.poll(*this, app, *current_);
}

}  // namespace ferlow
