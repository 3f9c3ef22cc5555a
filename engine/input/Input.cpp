/*
 * Collects input events in a queue and turns them into one consistent snapshot per frame. The
 * queue functions only append; beginFrame() clears the last frame's edges, applies events in order
 * and rebuilds the list of visible touches. Queries then read that snapshot until the next
 * beginFrame(). Claiming hides the pointer buttons and newly begun touches from the ordinary
 * queries, while the raw ones still report them. All of it lives in one process-wide state without
 * locking, so calls from several threads need outside synchronisation.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <variant>

namespace engine {
namespace {

struct TouchEvent {
    int finger;
    TouchPhase phase;
    glm::vec2 pos;
};
struct PointerEvent {
    glm::vec2 pos;
    int kind;  // 0 move, 1 down, 2 up
};
struct KeyEvent {
    Key key;
    bool down;
};
struct TextEvent {
    std::string text;
};
struct ScrollEvent {
    float steps;
};
using Event = std::variant<TouchEvent, PointerEvent, KeyEvent, TextEvent, ScrollEvent>;

// The held flags last across frames, while the down and up flags, scroll and text describe a
// single frame.
struct State {
    std::vector<Touch> touches;
    glm::vec2 pointer{0.0f};
    bool held = false, down = false, up = false;
    float scroll = 0;
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{}, keyDown{}, keyUp{};
    std::string text;
    std::deque<Event> queue;
    int pinchBase = 1000;
    bool claimed = false;
    bool releaseClaimNextFrame = false;
    // Fingers stay listed here until the frame after they end or are cancelled, so a claim covers
    // the whole gesture.
    std::vector<int> claimedFingers;
    std::vector<Touch> visible;  // touches less the claimed fingers
    std::vector<int> changed;    // fingers whose phase the queue changed this frame (kept to reuse)
};

State& st() {
    static State s;
    return s;
}

// The pointer goes into the touches vector and is invalid once a touch is added or removed.
Touch* findTouch(int finger) {
    for (auto& t : st().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

namespace {
// The visible list holds copies, so it must be rebuilt after each change to touches or
// claimedFingers, or queries would show old phases and positions.
void refilter() {
    State& s = st();
    s.visible.clear();
    for (const auto& t : s.touches)
        if (std::find(s.claimedFingers.begin(), s.claimedFingers.end(), t.fingerId) == s.claimedFingers.end())
            s.visible.push_back(t);
}
}  // namespace

int Input::touchCount() {
    return static_cast<int>(st().visible.size());
}
const Touch& Input::touch(int index) {
    // An index outside the visible touches throws std::out_of_range.
    return st().visible.at(static_cast<size_t>(index));
}
const std::vector<Touch>& Input::touches() {
    return st().visible;
}
glm::vec2 Input::pointerPosition() {
    return st().pointer;
}
bool Input::pointerDown() {
    return st().down && !st().claimed;
}
bool Input::pointerHeld() {
    return st().held && !st().claimed;
}
bool Input::pointerUp() {
    return st().up && !st().claimed;
}
bool Input::rawPointerDown() {
    return st().down;
}
bool Input::rawPointerHeld() {
    return st().held;
}
bool Input::rawPointerUp() {
    return st().up;
}
const std::vector<Touch>& Input::rawTouches() {
    return st().touches;
}

// Takes effect at once, so code that asks later in the same frame no longer sees the press. Only
// touches that began in this frame are claimed; fingers already down stay visible.
void Input::claimPointer() {
    State& s = st();
    s.claimed = true;
    for (const auto& t : s.touches)
        if (t.phase == TouchPhase::Began) s.claimedFingers.push_back(t.fingerId);
    refilter();
}
float Input::scrollDelta() {
    return st().scroll;
}
bool Input::keyDown(Key key) {
    return st().keyDown[static_cast<size_t>(key)];
}
bool Input::keyHeld(Key key) {
    return st().keyHeld[static_cast<size_t>(key)];
}
bool Input::keyUp(Key key) {
    return st().keyUp[static_cast<size_t>(key)];
}
const std::string& Input::textInput() {
    return st().text;
}

void Input::queueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    st().queue.emplace_back(TouchEvent{fingerId, phase, position});
}
void Input::queuePointer(glm::vec2 position, bool down) {
    st().queue.emplace_back(PointerEvent{position, down ? 1 : 2});
}
void Input::queuePointerMove(glm::vec2 position) {
    st().queue.emplace_back(PointerEvent{position, 0});
}
void Input::claimKey(Key key) {
    // Hides just the press, and right away: keyHeld() and keyUp() still report the key.
    st().keyDown[static_cast<size_t>(key)] = false;
}

void Input::queueKey(Key key, bool down) {
    st().queue.emplace_back(KeyEvent{key, down});
}
void Input::queueText(const std::string& utf8) {
    st().queue.emplace_back(TextEvent{utf8});
}
void Input::queueScroll(float steps) {
    st().queue.emplace_back(ScrollEvent{steps});
}

void Input::queuePinch(glm::vec2 center, float factor) {
    // Two synthetic fingers that start 200 px apart and end factor times as far; the pinch lasts
    // one frame of movement and ends on the next.
    State& s = st();
    // Fresh ids for each pinch keep queued pinches from sharing fingers. With centre x 500 and
    // factor 1.5, the fingers go from 400 and 600 to 350 and 650, so 200 px becomes 300.
    int a = s.pinchBase++, b = s.pinchBase++;
    glm::vec2 half(100.0f, 0.0f);
    queueTouch(a, TouchPhase::Began, center - half);
    queueTouch(b, TouchPhase::Began, center + half);
    queueTouch(a, TouchPhase::Moved, center - half * factor);
    queueTouch(b, TouchPhase::Moved, center + half * factor);
    queueTouch(a, TouchPhase::Ended, center - half * factor);
    queueTouch(b, TouchPhase::Ended, center + half * factor);
}

void Input::beginFrame() {
    State& s = st();
    // The claim outlives the frame of the release, so the pointerUp of a claimed press is hidden
    // too.
    if (s.releaseClaimNextFrame) {
        s.claimed = false;
        s.releaseClaimNextFrame = false;
    }
    // Must run before the ended touches are erased, since they are what tells which claims to
    // drop. The remove call also clears repeated entries left by claiming twice in one frame.
    for (const auto& t : s.touches)
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            s.claimedFingers.erase(std::remove(s.claimedFingers.begin(), s.claimedFingers.end(), t.fingerId),
                                   s.claimedFingers.end());
    // An ended touch stays readable for exactly one frame and is dropped here. This also lets a
    // finger id begin again as a new touch.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    // Fingers still down count as resting until an event below says otherwise.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    s.down = s.up = false;
    s.scroll = 0;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.text.clear();

    // Apply queued events; a finger's second change of phase within one frame waits for the
    // next frame, so every Began and every Moved is seen by the game.
    std::vector<int>& changed = s.changed;
    changed.clear();
    bool pointerChanged = false;
    while (!s.queue.empty()) {
        Event& ev = s.queue.front();
        if (auto* te = std::get_if<TouchEvent>(&ev)) {
            bool seen = std::find(changed.begin(), changed.end(), te->finger) != changed.end();
            // Stops the whole queue, not just this finger, so events of every kind keep their
            // order. Began, Moved and Ended for one finger queued together take three frames.
            if (seen) break;
            Touch* t = findTouch(te->finger);
            if (te->phase == TouchPhase::Began) {
                if (!t) {
                    s.touches.push_back(Touch{te->finger, te->pos, {0, 0}, TouchPhase::Began});
                } else {
                    // A Began for a finger already down is treated as a move, so there is one
                    // entry per finger.
                    t->deltaPosition = te->pos - t->position;
                    t->position = te->pos;
                    t->phase = TouchPhase::Moved;
                }
            } else if (t) {
                t->deltaPosition = te->pos - t->position;
                t->position = te->pos;
                // An event for an unknown finger changes no touch, though it still uses up that
                // finger's turn in this frame.
                t->phase = te->phase == TouchPhase::Stationary ? TouchPhase::Moved : te->phase;
            }
            changed.push_back(te->finger);
        } else if (auto* pe = std::get_if<PointerEvent>(&ev)) {
            // A press and a release queued together fall into separate frames, so pointerHeld() is
            // true for at least one. Plain moves do not wait, and the last position wins.
            if (pe->kind != 0 && pointerChanged) break;
            s.pointer = pe->pos;
            if (pe->kind == 1) {
                s.down = true;
                s.held = true;
                pointerChanged = true;
            } else if (pe->kind == 2) {
                s.up = true;
                s.held = false;
                pointerChanged = true;
            }
        } else if (auto* ke = std::get_if<KeyEvent>(&ev)) {
            auto i = static_cast<size_t>(ke->key);
            if (ke->down) {
                // Repeated down events for a held key do not count as new presses.
                if (!s.keyHeld[i]) s.keyDown[i] = true;
                s.keyHeld[i] = true;
            } else {
                // Keys do not wait for the next frame: a press and release queued together set
                // both keyDown and keyUp, with keyHeld already false.
                s.keyUp[i] = true;
                s.keyHeld[i] = false;
            }
        } else if (auto* tx = std::get_if<TextEvent>(&ev)) {
            s.text += tx->text;
        } else if (auto* sc = std::get_if<ScrollEvent>(&ev)) {
            // Several scroll events in one frame add up: 1 and 2 steps give 3.
            s.scroll += sc->steps;
        }
        s.queue.pop_front();
    }
    // Checked after the queue has run, because the release may have arrived in this very frame.
    if (s.claimed && s.up) s.releaseClaimNextFrame = true;
    refilter();
}

void Input::reset() {
    // Drops queued events, held keys and claims as well, and pinch ids start over at 1000.
    st() = State{};
}

}  // namespace engine
