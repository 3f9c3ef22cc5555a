/*
 * Lights one named part of the level screen by laying four dim bands and a ring around it. show
 * stores the part's name, and lateUpdate measures the part anew each time through partRect, so the
 * light follows it. From that box it adjusts the stage's dim, text box and actors through stage,
 * then places the bands. An empty part_ means the light is out, and the same pass then restores
 * the stage.
 */
#include "game/level/TourSpotlight.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/level/BoardOnScreen.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

namespace {

using engine::Rect;

// As deep as the stage's own dim, so the lit part is the only thing at full light.
const engine::Color kDim(0.05f, 0.06f, 0.1f, 0.62f);
const engine::Color kRing = engine::Color::rgb(0xffd54a);

Rect around(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::min(a.min(), b.min()), hi = glm::max(a.max(), b.max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Gives no box when the HUD or the part is missing or hidden, so a hidden part cannot be lit; a
// part without a RectTransform gives an empty box instead.
std::optional<Rect> partOfHud(const std::string& path) {
    engine::SceneObject* hud = engine::SceneObject::find("HUD");
    engine::SceneObject* o = hud ? hud->findChild(path) : nullptr;
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    const auto* rt = o->component<engine::RectTransform>();
    return rt ? rt->canvasRect() : Rect{};
}

}  // namespace

TourSpotlight& TourSpotlight::build(GameController& controller) {
    engine::SceneObject& root = UiKit::canvas("Tour Spotlight", SortingOrder);
    auto& spot = root.addComponent<TourSpotlight>();
    spot.controller = &controller;
    for (auto& band : spot.bands) {
        auto& rt = UiKit::rect("Dim", &root, {0.0f, 0.0f}, {0, 0}, {0, 0});
        auto& img = rt.object().addComponent<engine::Image>();
        img.color = kDim;
        img.raycastTarget = false;
        band = &rt;
    }
    auto& ring = UiKit::rect("Ring", &root, {0.0f, 0.0f}, {0, 0}, {0, 0});
    auto& img = ring.object().addComponent<engine::Image>();
    img.sprite = engine::Sprite::roundedRect(28, 7);
    img.sliced = true;
    img.color = kRing;
    img.raycastTarget = false;
    spot.ring = &ring;
    root.setActive(true);
    // The root stays active so that lateUpdate can run; the bands and the ring wait hidden until a
    // part is lit.
    for (auto& band : spot.bands) band->object().setActive(false);
    ring.object().setActive(false);
    return spot;
}

std::optional<Rect> TourSpotlight::partRect(const std::string& part) const {
    if (part == "pause") return partOfHud("Top Bar/Pause");
    if (part == "restart") return partOfHud("Top Bar/Restart");
    if (part == "top bar") return partOfHud("Top Bar");
    if (part == "undo") {
        // The caption only widens the button's box: without the button there is no box, even if
        // the caption shows.
        auto button = partOfHud("Undo"), caption = partOfHud("Undo/Undo Caption");
        if (button && caption) return around(*button, *caption);
        return button;
    }
    if (part == "bar") {
        // The track with the last star, which waits just outside its end, and the numbers above.
        std::optional<Rect> box;
        for (const char* path : {"Top Bar/Bar Track", "Top Bar/Bar Track/Last Star Anchor/Star 1",
                                 "Top Bar/Moves Made", "Top Bar/Three Star Moves"})
            if (auto r = partOfHud(path)) box = box ? around(*box, *r) : *r;
        return box;
    }
    if (part == "strip") {
        const LevelPlayer* player = controller ? controller->activeLevelPlayer.get() : nullptr;
        return player ? BoardOnScreen::strip(*player) : std::nullopt;
    }
    return std::nullopt;
}

void TourSpotlight::show(const std::string& part) {
    // A name that has no box at this moment is dropped rather than kept for later, which also puts
    // out the part lit before. Calling lateUpdate directly applies the change at once.
    part_ = partRect(part) ? part : std::string();
    lateUpdate();
}

// lateUpdate calls this lit or not, so that the unlit case puts the stage back. The colour and
// position to return to are read when each object is first found, before this method changes them;
// read later, the altered values would pass for the resting ones.
void TourSpotlight::stage(bool lit, bool low) {
    engine::SceneObject* host = controller ? controller->view().dramaticDialogueController.get() : nullptr;
    if (host && !stageDim_)
        if (engine::SceneObject* backdrop = host->findChild("Backdrop")) {
            stageDim_ = backdrop->component<engine::Image>();
            if (stageDim_) stageDimColour_ = stageDim_->color;
        }
    if (host && !textBox_)
        if (engine::SceneObject* box = host->findChild("Interaction/TextBox")) {
            textBox_ = box->component<engine::RectTransform>();
            if (textBox_) textBoxAt_ = textBox_->anchoredPosition;
        }
    if (host && !actors_) actors_ = host->findChild("Scenery");
    // The stage's even dim gives way to the bands, but keeps taking the presses.
    if (stageDim_) stageDim_->color = lit ? stageDimColour_.withAlpha(0.0f) : stageDimColour_;
    if (textBox_) {
        // Up under the top bar while a part low on the screen is lit.
        const Rect screen = engine::Canvas::screenRect();
        // With a screen 1920 high and a text box 400 high this gives 1920 - 290 - 400 = 1230.
        const float high = screen.height - 290.0f - textBox_->sizeDelta.y;
        const glm::vec2 at = lit && low ? glm::vec2(textBoxAt_.x, high) : textBoxAt_;
        if (textBox_->anchoredPosition != at) textBox_->anchoredPosition = at;
    }
    // The actors belong on stage unless a low part is lit. The comparison is true when they are in
    // the wrong state, so setActive runs only on a change.
    if (actors_ && actors_->activeSelf() == (lit && low)) actors_->setActive(!(lit && low));
}

void TourSpotlight::lateUpdate() {
    // The tour ends with its dialogue, and at the latest when play starts.
    engine::SceneObject* host = controller ? controller->view().dramaticDialogueController.get() : nullptr;
    // The order of the tests matters: uiEnabled is read only once host is known to be non-null,
    // and a host implies a controller.
    if (!part_.empty() && (!(host && host->activeInHierarchy()) || controller->uiEnabled)) part_.clear();
    const std::optional<Rect> lit = part_.empty() ? std::nullopt : partRect(part_);
    const Rect screen = engine::Canvas::screenRect();
    const bool low = lit && lit->center().y < screen.y + screen.height * 0.5f;
    stage(lit.has_value(), low);
    for (auto& band : bands)
        if (band && band->object().activeSelf() != lit.has_value()) band->object().setActive(lit.has_value());
    if (ring && ring->object().activeSelf() != lit.has_value()) ring->object().setActive(lit.has_value());
    if (!lit) return;
    const Rect part = *lit;
    glm::vec2 lo = glm::max(part.min() - Margin, screen.min()),
              hi = glm::min(part.max() + Margin, screen.max());
    // The edge of the light never runs through a button beside the part: it stops short of it.
    for (const char* path : {"Top Bar/Pause", "Top Bar/Restart", "Undo"})
        if (auto b = partOfHud(path)) {
            // A button wholly inside the box or wholly apart from it changes nothing. One that
            // straddles the edge cuts the box sideways, on the side of the part where it stands:
            // with the right edge at 500 and a button starting at 480, the edge moves to 474.
            const bool inside = b->x >= lo.x && b->max().x <= hi.x && b->y >= lo.y && b->max().y <= hi.y;
            const bool apart = b->max().x <= lo.x || b->x >= hi.x || b->max().y <= lo.y || b->y >= hi.y;
            if (inside || apart) continue;
            if (b->center().x > part.center().x)
                hi.x = std::min(hi.x, b->x - 6.0f);
            else
                lo.x = std::max(lo.x, b->max().x + 6.0f);
        }
    lo -= screen.min();
    hi -= screen.min();
    const glm::vec2 size = screen.size();
    auto place = [](engine::RectTransform& rt, glm::vec2 at, glm::vec2 extent) {
        // After the cuts above hi can lie below lo, so a negative size is raised to zero.
        extent = glm::max(extent, glm::vec2(0.0f));
        if (rt.anchoredPosition != at) rt.anchoredPosition = at;
        if (rt.sizeDelta != extent) rt.sizeDelta = extent;
    };
    // Below, above, and left and right of the lit box between them.
    place(*bands[0], {0, 0}, {size.x, lo.y});
    // On a 1000 by 2000 screen lit from (100, 300) to (400, 500), the bands measure 1000 by 300
    // below, 1000 by 1500 above, 100 by 200 left and 600 by 200 right, so they meet without
    // overlapping.
    place(*bands[1], {0, hi.y}, {size.x, size.y - hi.y});
    place(*bands[2], {0, lo.y}, {lo.x, hi.y - lo.y});
    place(*bands[3], {hi.x, lo.y}, {size.x - hi.x, hi.y - lo.y});
    place(*ring, lo, hi - lo);
}

}  // namespace ferlow
