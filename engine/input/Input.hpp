#pragma once
// Touches, the pointer and keys, as the game reads them each frame.
// Screen coordinates are pixels with the origin at the bottom-left corner, y up.
// Back ends and tests queue raw events; the application applies them at the start of a frame,
// so a whole frame sees one consistent state.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Letters are the keys' own meaning in the player's layout (Ctrl+Z is undo on AZERTY too); Ctrl
// and Shift stand for either side's key.
enum class Key {
    Escape,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Tab,
    Space,
    F11,
    U,
    Z,
    Q,
    Ctrl,
    Shift,
    Count
};

class Input {
public:
    static int touchCount();
    static const Touch& touch(int index);
    static const std::vector<Touch>& touches();

    static glm::vec2 pointerPosition();
    static bool pointerDown();  // pressed during this frame
    static bool pointerHeld();
    static bool pointerUp();     // released during this frame
    static float scrollDelta();  // wheel steps this frame, positive away from the user

    static bool keyDown(Key key);
    static bool keyHeld(Key key);
    static bool keyUp(Key key);
    static const std::string& textInput();  // UTF-8 typed this frame
    // A key that the UI acted on this frame (the focus ring pressed a button with Enter): keyDown
    // reads false for it for the rest of the frame, so the game behind does not act on it too.
    static void claimKey(Key key);

    // The UI took this frame's press. Until the end of the frame in which the pointer is
    // released, pointerDown/pointerHeld/pointerUp read false, and the touches that began this
    // frame are left out of touchCount/touch/touches until they end.
    static void claimPointer();
    // Unfiltered values, for the UI event system itself.
    static bool rawPointerDown();
    static bool rawPointerHeld();
    static bool rawPointerUp();
    static const std::vector<Touch>& rawTouches();

    // Raw events (back ends and tests).
    static void queueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void queuePointer(glm::vec2 position, bool down);  // a press or a release
    static void queuePointerMove(glm::vec2 position);
    static void queueKey(Key key, bool down);
    static void queueText(const std::string& utf8);
    static void queueScroll(float steps);
    // Two-finger pinch from the wheel or a trackpad: fingers around center, spread apart by
    // factor (>1 opens).
    static void queuePinch(glm::vec2 center, float factor);

    // Application: start of frame.
    static void beginFrame();
    static void reset();
};

}  // namespace engine
