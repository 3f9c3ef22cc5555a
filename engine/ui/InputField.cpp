/*
 * Edits one line of UTF-8 text as a list of code points and draws its caret. Focus runs through
 * the event system: a click selects the field, onSelect starts editing, and onDeselect stops it
 * and reports the text. While focused, update applies typed text first and then the editing keys.
 * Each change of text passes through sync before listeners hear of it. The caret is a separate
 * graphic on the text's object that reads the field's position and blink state as it paints.
 */
#include "engine/ui/InputField.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputCaret.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

namespace {
std::string cutTo(const std::string& s, int limit) {
    // Counts code points, not bytes, so a multi-byte character is never split.
    if (limit <= 0) return s;
    auto cps = TextLayout::splitCodepoints(s);
    if (static_cast<int>(cps.size()) <= limit) return s;
    std::string out;
    for (int i = 0; i < limit; ++i) out += cps[static_cast<size_t>(i)];
    return out;
}
// Drops control characters and line breaks: the field is one line.
std::string printable(const std::string& s) {
    std::string out;
    // The unsigned type matters: bytes of multi-byte characters are 0x80 and up, and as negative
    // chars they would fail the test and be dropped.
    for (unsigned char c : s)
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    return out;
}
}  // namespace

void InputField::awake() {
    Selectable::awake();
    if (Text* t = textComponent.get()) {
        if (!t->object().component<InputCaret>())
            t->object().addComponent<InputCaret>().field = Ref<InputField>(this);
        t->wrap = false;
    }
    sync();
}

void InputField::setText(const std::string& text) {
    std::string v = cutTo(printable(text), characterLimit);
    // Compared after filtering and cutting, so a listener that sets the same text again does not
    // set off another notification.
    if (v == text_) return;
    text_ = v;
    // insert uses the caret as an index into the characters, so it must not stay beyond a shorter
    // text: caret 5 with 3 characters becomes 3.
    caret_ = std::min(caret_, static_cast<int>(TextLayout::codepointCount(text_)));
    sync();
    onValueChanged.invoke(text_);
}

void InputField::setCaretPosition(int p) {
    caret_ = std::clamp(p, 0, static_cast<int>(TextLayout::codepointCount(text_)));
    // Restarting the blink keeps the caret visible right after it moves.
    blinkStart_ = Time::unscaledTime();
}

void InputField::activate() {
    EventSystem::setSelected(this);
}
void InputField::deactivate() {
    // Only the current holder gives up focus, so disabling an idle field leaves another field's
    // focus alone.
    if (EventSystem::selected() == this) EventSystem::setSelected(nullptr);
}

void InputField::onPointerClick(const PointerEventData&) {
    if (interactable) activate();
}

void InputField::onSelect() {
    focused_ = true;
    setCaretPosition(static_cast<int>(TextLayout::codepointCount(text_)));
}

void InputField::onDeselect() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.invoke(text_);
}

void InputField::onDisable() {
    deactivate();
    Selectable::onDisable();
}

void InputField::insert(const std::string& utf8) {
    std::string add = printable(utf8);
    if (add.empty()) return;
    auto cps = TextLayout::splitCodepoints(text_);
    auto addCps = TextLayout::splitCodepoints(add);
    if (characterLimit > 0) {
        // With a limit of 10 and 8 characters present, room is 2, and a paste of 5 keeps its first
        // 2.
        int room = characterLimit - static_cast<int>(cps.size());
        if (room <= 0) return;
        if (static_cast<int>(addCps.size()) > room) addCps.resize(static_cast<size_t>(room));
    }
    cps.insert(cps.begin() + caret_, addCps.begin(), addCps.end());
    caret_ += static_cast<int>(addCps.size());
    std::string v;
    for (auto& c : cps) v += c;
    text_ = v;
    sync();
    onValueChanged.invoke(text_);
}

void InputField::update() {
    if (!focused_) return;
    if (!interactable) {
        deactivate();
        return;
    }
    if (!Input::textInput().empty()) insert(Input::textInput());
    // Split after the insertion, so the keys below act on the new text and caret.
    auto cps = TextLayout::splitCodepoints(text_);
    auto rebuild = [&]() {
        std::string v;
        for (auto& c : cps) v += c;
        text_ = v;
        sync();
        onValueChanged.invoke(text_);
    };
    if (Input::keyDown(Key::Backspace) && caret_ > 0) {
        // The caret sits between characters: in "abc" at 2, Backspace removes b and leaves the
        // caret at 1.
        cps.erase(cps.begin() + caret_ - 1);
        --caret_;
        rebuild();
    }
    if (Input::keyDown(Key::Delete) && caret_ < static_cast<int>(cps.size())) {
        cps.erase(cps.begin() + caret_);
        rebuild();
    }
    if (Input::keyDown(Key::Left)) setCaretPosition(caret_ - 1);
    if (Input::keyDown(Key::Right)) setCaretPosition(caret_ + 1);
    if (Input::keyDown(Key::Home)) setCaretPosition(0);
    if (Input::keyDown(Key::End)) setCaretPosition(static_cast<int>(cps.size()));
    if (Input::keyDown(Key::Enter) || Input::keyDown(Key::Escape) || Input::keyDown(Key::Tab)) deactivate();
}

void InputField::lateUpdate() {
    Selectable::lateUpdate();
    // Focus changes do not call sync themselves; this brings the placeholder up to date.
    sync();
}

void InputField::sync() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty() && !focused_);
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    double t = Time::unscaledTime() - blinkStart_;
    // In a one-second cycle, 1.3 s gives 0.3 and shows the caret, while 1.7 s gives 0.7 and hides
    // it.
    return std::fmod(t, 1.0) < 0.55;
}

void InputCaret::paint(UiPainter& p, const UiNode& node) const {
    const InputField* f = field.get();
    const auto* t = object().component<Text>();
    if (!f || !t || !f->caretVisible()) return;
    // Caret x: the laid-out line's start plus the width of the text before the caret.
    const TextLayoutResult& lay = t->layoutFor(node.rect, p.scale);
    float startX = lay.runs.empty() ? 0.0f : lay.runs.front().x;
    if (lay.runs.empty()) {
        // Without runs the alignment alone places the caret: value 4 gives column 1 and, below,
        // row 1, the centre.
        int col = static_cast<int>(t->alignment) % 3;
        startX = col == 0 ? 0 : col == 1 ? node.rect.width * 0.5f : node.rect.width;
    }
    auto cps = TextLayout::splitCodepoints(f->text());
    std::string before;
    for (int i = 0; i < f->caretPosition() && i < static_cast<int>(cps.size()); ++i)
        before += cps[static_cast<size_t>(i)];
    int px = std::max(1, static_cast<int>(std::lround(t->fontSize * p.scale)));
    int style = (t->bold ? FontBold : 0) | (t->italic ? FontItalic : 0);
    // The width is measured at the pixel font size, then divided by the scale to return to canvas
    // units.
    float x = startX + (before.empty() ? 0 : Fonts::metrics().textWidth(before, px, style) / p.scale);
    float h = t->fontSize * 1.1f;
    float cy = node.rect.y + node.rect.height * 0.5f;
    int row = static_cast<int>(t->alignment) / 3;
    if (row == 0) cy = node.rect.y + node.rect.height - h * 0.5f;
    if (row == 2) cy = node.rect.y + h * 0.5f;
    Rect caret{node.rect.x + x, cy - h * 0.5f, std::max(3.0f, t->fontSize * 0.08f), h};
    glm::vec2 cc[4];
    node.corners(caret, cc);
    glm::vec2 pix[4];
    for (int i = 0; i < 4; ++i) pix[i] = p.toPixel(cc[i]);
    Color tint = f->caretColor;
    tint.a *= node.alpha;
    p.list.quad(pix, nullptr, {0, 0, 1, 1}, tint);
}

}  // namespace engine
