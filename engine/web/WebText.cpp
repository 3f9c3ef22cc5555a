/*
 * Keeps one transparent HTML input over the canvas and carries text both ways between it and the
 * game. Each edit in the page runs a listener that calls back into C++ with the text before and
 * after, and the installed callback receives both. In the other direction, the functions at the
 * end place, hide, fill and query the input through small JavaScript bodies. The input must be
 * installed before it is first shown, because showing uses the element without checking for it.
 */
#include "engine/web/WebText.hpp"

#include <emscripten.h>

#include <utility>

namespace {

// Empty until install(), and edits arriving while it is empty are dropped.
std::function<void(const std::string&, const std::string&)> gTyped;

// The page's side, in JavaScript (which clang-format would take for C++).
// clang-format off
// The input is transparent over the game's own field (which draws the text and caret), with
// the same size so a tap on it lands where the player sees the field.
EM_JS(void, webTextCreate, (), {
    if (document.getElementById("ferlow-text")) return;
    const input = document.createElement("input");
    input.id = "ferlow-text";
    input.type = "text";
    input.autocomplete = "off";
    input.spellcheck = false;
    input.setAttribute("autocapitalize", "off");
    input.setAttribute("autocorrect", "off");
    input.setAttribute("enterkeyhint", "done");
    input.setAttribute("aria-label", "Nickname");
    Object.assign(input.style, {position: "absolute", display: "none", margin: "0", padding: "0", border: "0",
                                outline: "none", background: "transparent", color: "transparent",
                                caretColor: "transparent", fontSize: "16px", zIndex: "2"});
    let before = "";
    input.addEventListener("input", () => {
        const after = input.value;
        Module.ccall("ferlowWebTyped", null, ["string", "string"], [before, after]);
        before = after;
    });
    input.ferlowSet = (text) => { input.value = text; before = text; };
    const canvas = document.getElementById("canvas");
    canvas.parentNode.insertBefore(input, canvas.nextSibling);
});

// Page coordinates become offsets within the positioned parent: a canvas at 100, a parent at 20
// and a left of 30 give 110px. Focusing without preventScroll could make the browser scroll the
// page to the input.
EM_JS(void, webTextShow, (float left, float top, float width, float height, int focus), {
    const input = document.getElementById("ferlow-text");
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    const parent = input.offsetParent ? input.offsetParent.getBoundingClientRect() : {left: 0, top: 0};
    Object.assign(input.style, {display: "block", left: (box.left - parent.left + left) + "px",
                                top: (box.top - parent.top + top) + "px", width: width + "px", height: height + "px"});
    if (focus) input.focus({preventScroll: true});
});

EM_JS(void, webTextHide, (), {
    const input = document.getElementById("ferlow-text");
    if (!input) return;
    input.blur();
    input.style.display = "none";
});

// Setting a value from script fires no input event, so this does not echo back to the game. It
// also resets the remembered text: after "a#" is rewritten as "a", typing b reports "a" to "ab".
EM_JS(void, webTextSet, (const char* text), {
    const input = document.getElementById("ferlow-text");
    if (input) input.ferlowSet(UTF8ToString(text));
});

EM_JS(int, webTextFocused, (), {
    const input = document.getElementById("ferlow-text");
    return input && document.activeElement === input ? 1 : 0;
});
// clang-format on

}  // namespace

// Called by name from JavaScript, so it needs C linkage and must be kept by the linker though no
// C++ calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void ferlowWebTyped(const char* before, const char* after) {
    if (gTyped) gTyped(before, after);
}

namespace engine::webText {

// A second call replaces the callback but keeps the existing input and its listener.
void install(std::function<void(const std::string&, const std::string&)> typed) {
    gTyped = std::move(typed);
    webTextCreate();
}

void show(float left, float top, float width, float height, bool focus) {
    webTextShow(left, top, width, height, focus ? 1 : 0);
}

void hide() {
    webTextHide();
}

void setValue(const std::string& text) {
    webTextSet(text.c_str());
}

bool focused() {
    return webTextFocused() != 0;
}

}  // namespace engine::webText
