// What the interface puts over the board, measured on screen: the spare strip's label written on
// its tray's front, and the banner's mascots clear of the solved board, on the three screen shapes.
#include <gtest/gtest.h>

#include "LevelScreenHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/BoardTray.hpp"
#include "game/level/Level_Completed.hpp"
#include "game/localization/Service.hpp"

namespace ferlow::testing {
namespace {

using engine::Rect;

struct Shape {
    const char* name;
    glm::ivec2 size;
};
constexpr Shape kShapes[] = {{"9:16", {1080, 1920}}, {"9:19.5", {1080, 2340}}, {"3:4", {1440, 1920}}};

Rect around(const std::vector<glm::vec2>& points) {
    glm::vec2 mn(1e9f), mx(-1e9f);
    for (glm::vec2 p : points) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

// An element's box on screen, in pixels (y up); with `picture`, where its picture is drawn
// inside it (kept to its proportions).
Rect onScreen(const engine::RectTransform& rt, const engine::Image* picture = nullptr) {
    Rect r = rt.rect();
    if (picture && picture->preserveAspect && picture->sprite) {
        const auto& s = picture->sprite->rect;
        const float k = std::min(r.width / s.width, r.height / s.height);
        r = {r.x + (r.width - s.width * k) * 0.5f, r.y + (r.height - s.height * k) * 0.5f, s.width * k,
             s.height * k};
    }
    const glm::mat3 m = rt.canvasMatrix();
    std::vector<glm::vec2> corners;
    for (glm::vec2 c : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
        const glm::vec3 p = m * glm::vec3(c, 1.0f);
        corners.push_back(engine::Canvas::canvasToScreen({p.x, p.y}));
    }
    return around(corners);
}

// The solved board as the game camera shows it, in pixels (y up): every grid block with all it
// carries (by the banner the tray has sunk away, as the closing has it).
Rect boardOnScreen(LevelScreenHarness& h) {
    engine::Camera& cam = *h.player().view().cameraGame;
    const Grid& grid = h.player().grid;
    std::vector<glm::vec2> corners;
    for (int x = 0; x < grid.getGridWidth(); ++x)
        for (int y = 0; y < grid.getGridHeight(); ++y)
            for (const engine::Renderer* r :
                 grid.getGridElement(x, y).sceneobject->componentsInChildren<engine::Renderer>()) {
                const engine::Bounds b = r->bounds();
                for (int i = 0; i < 8; ++i) {
                    const glm::vec3 c((i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y,
                                      (i & 4) ? b.max().z : b.min().z);
                    const glm::vec3 s = cam.worldToScreenPoint(c);
                    corners.emplace_back(s.x, s.y);
                }
            }
    return around(corners);
}

const engine::RectTransform& rectOf(const std::string& path) {
    const engine::SceneObject* o = findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->component<engine::RectTransform>();
}

TEST(StripLabel, IsWrittenOnTheStripTraysRimClearOfTheControls) {
    for (const Shape& shape : kShapes)
        for (int level : {2, 8, 14}) {  // a swap level of each kind
            SCOPED_TRACE(std::string(shape.name) + " level " + std::to_string(level));
            LevelOptions options;
            options.screen = shape.size;
            LevelScreenHarness h(level, options);
            ASSERT_TRUE(h.runUntilPlayable());
            h.app().runFor(3.0);  // the opening's easing done
            Service::Instance()->ChangeLanguage("fr");
            h.app().step();
            engine::SceneObject* label = findPath("Board Labels/Strip Label");
            ASSERT_NE(label, nullptr);
            const auto* text = label->componentInChildren<engine::Text>(true);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text, Service::Instance()->GetText("strip_label"));
            // Inside the tray's label band as the camera shows it, on the screen, and clear of
            // the undo button; in the widest view it may give way to the tray's sign.
            auto check = [&](const char* view, bool mustShow) {
                SCOPED_TRACE(view);
                if (!mustShow && !label->activeInHierarchy()) return;
                ASSERT_TRUE(label->activeInHierarchy());
                EXPECT_GE(text->fontSize, 22.0f);
                const StripTray::Front f = StripTray::current()->labelBand();
                engine::Camera& cam = *h.player().view().cameraScenery;
                auto px = [&](glm::vec3 w) {
                    const glm::vec3 s = cam.worldToScreenPoint(w);
                    return glm::vec2(s.x, s.y);
                };
                const Rect face = around({px(f.left), px(f.right), px(f.bottom)});
                const Rect box = onScreen(*label->component<engine::RectTransform>());
                const Rect screen{0, 0, static_cast<float>(shape.size.x), static_cast<float>(shape.size.y)};
                for (const Rect& outer : {face, screen})
                    EXPECT_TRUE(box.x >= outer.x - 1 && box.y >= outer.y - 1 &&
                                box.x + box.width <= outer.x + outer.width + 1 &&
                                box.y + box.height <= outer.y + outer.height + 1)
                        << show(box) << " outside " << show(outer);
                const Rect undo = onScreen(rectOf("HUD/Undo"));
                EXPECT_FALSE(overlaps(box, undo)) << show(box) << " under the undo button " << show(undo);
            };
            check("play", true);
            h.zoomOut();
            check("widest view", false);
        }
    // A tap level has no strip, and no label.
    LevelScreenHarness h(0);
    ASSERT_TRUE(h.runUntilPlayable());
    EXPECT_FALSE(findPath("Board Labels/Strip Label")->activeInHierarchy());
}

TEST(Banner, TheMascotsLeaveTheSolvedBoardInView) {
    // Small and large grids of both worlds, a swap level among them, on each screen shape.
    for (const Shape& shape : kShapes)
        for (int level : {0, 13, 14, 22}) {
            SCOPED_TRACE(std::string(shape.name) + " level " + std::to_string(level));
            LevelOptions options;
            options.screen = shape.size;
            LevelScreenHarness h(level, options);
            ASSERT_TRUE(h.runUntilPlayable());
            engine::SceneObject::create("Autoplay").addComponent<LevelAutoplay>();
            Level_Completed& banner = *h.controller().view().LevelCompleted;
            ASSERT_TRUE(h.app().runUntil([&] { return banner.banner->isActiveAndEnabled(); }, 40000));
            // From the mascot's arrival in its corner to the banner's end (the glows still grow).
            int mascots = 0;
            h.app().runFor(0.6);
            for (double t = 0.6; t < Level_Completed::SHOW_TIME - 0.1; t += 0.2, h.app().runFor(0.2)) {
                const Rect board = boardOnScreen(h);
                mascots = 0;
                for (engine::Image* m : {banner.mascotteF.get(), banner.mascotteM.get()}) {
                    if (!m->isActiveAndEnabled()) continue;
                    ++mascots;
                    const Rect drawn = onScreen(*m->object().component<engine::RectTransform>(), m);
                    EXPECT_FALSE(overlaps(drawn, board))
                        << m->object().name() << " " << show(drawn) << " over the board " << show(board);
                }
            }
            EXPECT_EQ(mascots, 1);
        }
}

}  // namespace
}  // namespace ferlow::testing
