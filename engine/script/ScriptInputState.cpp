/*
 * Carries pointer and touch input from the thread that owns it to the thread running a script.
 * capture() reads Input and hands the values to set(), which stores them in atomics; the getters
 * made by install() load them whenever the script reads a property.
 */
#include "engine/script/ScriptInputState.hpp"

#include "engine/input/Input.hpp"
#include "engine/script/JsEngine.hpp"

namespace engine::script {

void ScriptInputState::capture() {
    glm::vec2 p = Input::pointerPosition();
    set(p.x, p.y, Input::touchCount(), Input::pointerHeld());
}

void ScriptInputState::set(float x, float y, int touches, bool pointerHeld) {
    // Relaxed order ties none of the four stores together, so a script may read the new x with the
    // previous y.
    x_.store(x, std::memory_order_relaxed);
    y_.store(y, std::memory_order_relaxed);
    touches_.store(touches, std::memory_order_relaxed);
    down_.store(pointerHeld, std::memory_order_relaxed);
}

void ScriptInputState::install(JsEngine& engine, std::shared_ptr<const ScriptInputState> state) {
    const char* obj = "GameInput";
    engine.registerObject(obj);
    // Each closure holds its own reference, so the state outlives the caller's pointer.
    engine.registerGetter(obj, "pointerX", [state](JsCall&) { return JsValue::number(state->pointerX()); });
    engine.registerGetter(obj, "pointerY", [state](JsCall&) { return JsValue::number(state->pointerY()); });
    engine.registerGetter(obj, "touchCount",
                          [state](JsCall&) { return JsValue::number(state->touchCount()); });
    engine.registerGetter(obj, "pointerDown",
                          [state](JsCall&) { return JsValue::boolean(state->pointerDown()); });
}

}  // namespace engine::script
