// Panels that ease in and out, buttons that sink under the finger and announce their press: the
// motion vocabulary driven through the real input path on the headless runner.
#include <gtest/gtest.h>

#include "Boxes.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Motion.hpp"
#include "engine/ui/PanelMotion.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using ferlow::testing::box;
using ferlow::testing::canvas;

// Every test sets the vocabulary it needs and leaves the engine's default (no motion) behind.
class Motion : public ::testing::Test {
protected:
    void SetUp() override {
        auto& v = engine::Motion::vocabulary();
        v.panelOpen = 0.2f;
        v.panelClose = 0.1f;
        v.panelFromScale = 0.8f;
        v.pressedScale = 0.9f;
        v.open = v.close = v.fade = &engine::Easing::linear;
    }
    void TearDown() override {
        engine::Motion::vocabulary() = {};
        engine::Selectable::pressFeedback() = nullptr;
    }

    engine::HeadlessApp app;
};

// A popup as the game builds one: a full-screen dimmer, then a card with a button.
struct Popup {
    SceneObject* root = nullptr;
    SceneObject* dimmer = nullptr;
    SceneObject* card = nullptr;
    engine::PanelMotion* motion = nullptr;
    int clicks = 0;

    explicit Popup(SceneObject& parent) {
        auto& r = RectTransform::create("Popup", &parent);
        r.stretch();
        root = &r.object();
        motion = &root->addComponent<engine::PanelMotion>();
        dimmer = &box(*root, "Dimmer", {540, 960}, {1080, 1920}).object();
        motion->dimmer = engine::Ref<SceneObject>(dimmer);
        card = &box(*root, "Card", {540, 960}, {800, 600}).object();
        auto& ok = box(*card, "OK", {400, 300}, {300, 150}).object().addComponent<engine::Button>();
        ok.onClick.add([this] { ++clicks; });
    }
    float alpha() const { return root->component<engine::CanvasGroup>()->alpha; }
    float cardScale() const { return card->transform().localScale().x; }
};

TEST_F(Motion, APanelGrowsAndFadesInThenRestsAtItsOwnSize) {
    SceneObject& c = canvas("Canvas", 0);
    Popup p(c);
    app.step(1);
    float lastAlpha = p.alpha(), lastScale = p.cardScale();
    EXPECT_LT(lastAlpha, 0.2f);
    EXPECT_LT(lastScale, 0.85f);
    for (int i = 0; i < 5; ++i) {  // every frame of the opening moves
        app.step(1);
        EXPECT_GT(p.alpha(), lastAlpha);
        EXPECT_GT(p.cardScale(), lastScale);
        lastAlpha = p.alpha();
        lastScale = p.cardScale();
    }
    EXPECT_FLOAT_EQ(p.dimmer->transform().localScale().x, 1.0f);  // the dimmer only fades
    app.runFor(0.3);
    EXPECT_FALSE(p.motion->isMoving());
    EXPECT_FLOAT_EQ(p.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(p.cardScale(), 1.0f);
}

TEST_F(Motion, AClosingPanelTakesNoPressAndLetsPressesThroughToTheScreenBehind) {
    SceneObject& below = canvas("Below", 0);
    int behind = 0;
    auto& under = box(below, "Under", {540, 1500}, {400, 200}).object().addComponent<engine::Button>();
    under.onClick.add([&] { ++behind; });
    SceneObject& above = canvas("Above", 10);
    Popup p(above);
    app.runFor(0.3);
    app.tap({540, 1500});  // open: the dimmer holds the press
    EXPECT_EQ(behind, 0);

    engine::PanelMotion::hide(*p.root);
    EXPECT_TRUE(p.motion->isClosing());
    app.tap({540, 960});  // the card's button, mid-closing
    EXPECT_EQ(p.clicks, 0);
    app.tap({540, 1500});
    EXPECT_EQ(behind, 1);
    app.runFor(0.2);
    EXPECT_FALSE(p.root->activeSelf());
    // Shown again, it opens from the start and is whole once open.
    engine::PanelMotion::show(*p.root);
    app.runFor(0.3);
    EXPECT_FLOAT_EQ(p.cardScale(), 1.0f);
    app.tap({540, 960});
    EXPECT_EQ(p.clicks, 1);
}

TEST_F(Motion, ShownAgainWhileClosingItStaysAndDismissDestroys) {
    SceneObject& c = canvas("Canvas", 0);
    Popup p(c);
    app.runFor(0.3);
    engine::PanelMotion::hide(*p.root);
    app.step(2);
    engine::PanelMotion::show(*p.root);
    app.runFor(0.5);
    EXPECT_TRUE(p.root->activeSelf());
    EXPECT_FLOAT_EQ(p.alpha(), 1.0f);

    engine::Ref<SceneObject> root(p.root);
    engine::PanelMotion::dismiss(*p.root);
    app.step(1);
    EXPECT_TRUE(root);  // still on its way out
    app.runFor(0.2);
    EXPECT_FALSE(root);
}

TEST_F(Motion, ReducedMotionKeepsOnlyTheFade) {
    engine::Motion::vocabulary().reduced = true;
    SceneObject& c = canvas("Canvas", 0);
    Popup p(c);
    app.step(3);
    EXPECT_GT(p.alpha(), 0.0f);
    EXPECT_LT(p.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(p.cardScale(), 1.0f);
    app.runFor(0.3);
    engine::PanelMotion::hide(*p.root);
    app.step(2);
    EXPECT_LT(p.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(p.cardScale(), 1.0f);
}

TEST_F(Motion, WithoutMotionAPanelAppearsAndGoesAtOnce) {
    engine::Motion::vocabulary() = {};
    SceneObject& c = canvas("Canvas", 0);
    Popup p(c);
    app.step(1);
    EXPECT_FLOAT_EQ(p.alpha(), 1.0f);
    engine::PanelMotion::hide(*p.root);
    EXPECT_FALSE(p.root->activeSelf());
}

TEST_F(Motion, AButtonSinksWhileHeldAndAnnouncesEveryPress) {
    int announced = 0;
    engine::Selectable::pressFeedback() = [&](engine::Selectable&) { ++announced; };
    SceneObject& c = canvas("Canvas", 0);
    auto& b = box(c, "Button", {540, 960}, {300, 150}).object().addComponent<engine::Button>();
    b.sinks = true;
    auto& off = box(c, "Off", {540, 400}, {300, 150}).object().addComponent<engine::Button>();
    off.interactable = false;

    app.tap({540, 960});
    EXPECT_EQ(announced, 1);
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.0f);  // back when released
    // Held: sunk from the moment of the press, whole again when the press ends either way.
    b.onPointerDown({});
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 0.9f);
    b.onPressCanceled();
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.0f);
    EXPECT_EQ(announced, 2);
    app.tap({540, 400});  // a button that is off stays silent
    EXPECT_EQ(announced, 2);
}

}  // namespace
