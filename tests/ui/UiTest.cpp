// Widgets driven through the real input path: presses queued into engine::Input, frames
// stepped by the headless runner, the event system routing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Boxes.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/PagedScrollView.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using ferlow::testing::box;
using ferlow::testing::canvas;

// The listener keeps the `clicks` pointer, so the counter has to live as long as the button can be
// pressed. The box is 200 x 120 around `centre`.
engine::Button& button(SceneObject& parent, const char* name, glm::vec2 centre, int* clicks) {
    auto& b = box(parent, name, centre, {200, 120}).object().addComponent<engine::Button>();
    b.onClick.add([clicks] { ++*clicks; });
    return b;
}

// What world input (a block under the finger) sees.
struct WorldProbe : engine::Component {
    // `downs` goes up once for a frame in which the pointer goes down, while `touches` adds the
    // touch count of each frame. One tap can therefore add more than one to `touches`, which is
    // why the tests only ask for more than zero there.
    int downs = 0, touches = 0;
    void update() override {
        if (engine::Input::pointerDown()) ++downs;
        touches += engine::Input::touchCount();
    }
};

TEST(UiLayout, ElementKeepsToItsCornerOfTheWindowAtTheCanvasScale) {
    engine::HeadlessApp app({1080, 1920});
    SceneObject& c = canvas();
    RectTransform& corner = RectTransform::create("Corner", &c);
    // Anchored to the top right corner and 20 units in from both edges: on a 1080 x 1920 canvas it
    // spans x 860 to 1060 and y 1800 to 1900.
    corner.place({1, 1}, {-20, -20}, {200, 100});
    corner.object().addComponent<engine::Image>();
    RectTransform& inner = RectTransform::create("Inner", &corner.object());
    // Ten units off each side of 200 x 100 leaves 180 x 80, whatever the window.
    inner.stretch({10, 10, 10, 10});
    inner.object().addComponent<engine::Image>();

    struct Case {
        glm::ivec2 window;
        engine::Rect cornerRect;  // canvas units
        glm::vec2 cornerCentre;   // screen pixels, bottom-left origin
        glm::vec2 empty;          // a point beside the 1080 x 1920 area where nothing is, or (-1, -1)
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the spare space is split
    // evenly between two sides. In landscape 1080 / 1920 = 0.5625, so the canvas is 1920 / 0.5625
    // = 3413.33 units wide, 1166.67 more than the area on each side, and its right edge is at
    // 2246.67.
    const Case cases[] = {
        {{1080, 1920}, {860, 1800, 200, 100}, {960, 1850}, {-1, -1}},
        {{540, 960}, {860, 1800, 200, 100}, {480, 925}, {-1, -1}},
        // Landscape: 0.5625 px a unit, the 1080-unit area centred; the canvas reaches both edges.
        {{1920, 1080},
         {2246.6667f - 220, 1800, 200, 100},
         {1920 - 120 * 0.5625f, 1080 - 70 * 0.5625f},
         {100, 540}},
        // A taller phone: the canvas reaches 210 units above and below the 1920.
        {{1080, 2340}, {860, 2010, 200, 100}, {960, 2270}, {540, 100}},
    };
    for (const auto& k : cases) {
        // Packs the window into one number for the failure trace: 1920 x 1080 reads as 19201080.
        SCOPED_TRACE(k.window.x * 10000 + k.window.y);
        app.platform().setScreenSize(k.window);
        // The new size has to pass through a frame before the rectangles are read.
        app.step();
        engine::Rect r = corner.rect();
        EXPECT_NEAR(r.x, k.cornerRect.x, 0.01f);
        EXPECT_NEAR(r.y, k.cornerRect.y, 0.01f);
        EXPECT_EQ(r.size(), k.cornerRect.size());
        EXPECT_EQ(inner.rect().size(), glm::vec2(180, 80));
        glm::vec2 s = engine::Canvas::canvasToScreen(r.center());
        EXPECT_NEAR(s.x, k.cornerCentre.x, 0.01f);
        EXPECT_NEAR(s.y, k.cornerCentre.y, 0.01f);
        // Both images cover this point. The child is drawn over its parent, so it is the one that
        // gets hit.
        EXPECT_EQ(engine::EventSystem::raycast(s), inner.object().component<engine::Image>());
        if (k.empty.x >= 0) {
            EXPECT_EQ(engine::EventSystem::raycast(k.empty), nullptr);
        }
    }
}

// An element's box on the canvas goes with its parent's moves and scales, a mirrored one too.
TEST(UiLayout, CanvasRectFollowsTheParentsScaleAndMirror) {
    engine::HeadlessApp app({1080, 1920});
    SceneObject& c = canvas();
    // The parent spans 340 to 740 across and 760 to 1160 up. The child's centre, 300 and 200 from
    // that corner, is at (640, 960): 100 units right of the parent's centre and level with it.
    RectTransform& parent = box(c, "Parent", {540, 960}, {400, 400});
    RectTransform& child = box(parent.object(), "Child", {300, 200}, {100, 50});
    const struct {
        glm::vec3 parentScale;
        engine::Rect expected;
    } cases[] = {
        {{1, 1, 1}, {590, 935, 100, 50}},
        {{0.5f, 0.5f, 1}, {565, 947.5f, 50, 25}},
        {{-1, 1, 1}, {390, 935, 100, 50}},
        {{1, -2, 1}, {590, 910, 100, 100}},
    };
    // Scaling happens about the parent's centre. At half scale the child's offset of 100 becomes
    // 50, so its centre is at 590 and its left edge at 565. Mirrored in x the centre goes to 440
    // and the left edge to 390, with the width still positive.
    for (const auto& k : cases) {
        parent.transform().setLocalScale(k.parentScale);
        // No frame is stepped after the scale changes, so the result has to come from the current
        // transforms and not from a value kept since the last frame.
        const engine::Rect r = child.canvasRect();
        EXPECT_NEAR(r.x, k.expected.x, 1e-3f) << k.parentScale.x << "," << k.parentScale.y;
        EXPECT_NEAR(r.y, k.expected.y, 1e-3f) << k.parentScale.x << "," << k.parentScale.y;
        EXPECT_NEAR(r.width, k.expected.width, 1e-3f) << k.parentScale.x << "," << k.parentScale.y;
        EXPECT_NEAR(r.height, k.expected.height, 1e-3f) << k.parentScale.x << "," << k.parentScale.y;
    }
}

TEST(UiEvents, TopWidgetTakesThePressAndWorldInputNeverSeesIt) {
    engine::HeadlessApp app;
    auto& probe = SceneObject::create("Block").addComponent<WorldProbe>();
    probe.object().addComponent<engine::BoxCollider>();
    SceneObject& c = canvas();
    int below = 0, above = 0, disabled = 0;
    // "Below" spans x 400 to 600 and "Above" 460 to 660, so they share 460 to 600: a tap at 540
    // hits both and one at 420 only the first.
    button(c, "Below", {500, 500}, &below);
    button(c, "Above", {560, 500}, &above);  // later sibling: drawn on top
    button(c, "Disabled", {500, 1000}, &disabled).interactable = false;
    auto* label = box(c, "Label", {500, 1400}, {200, 120}).object().component<engine::Image>();
    label->raycastTarget = false;

    app.tap({540, 500});  // where both buttons overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    app.tap({420, 500});  // only the lower one
    EXPECT_EQ(below, 1);
    app.tap({500, 1000});  // a disabled button does not click, but still shields the world
    EXPECT_EQ(disabled, 0);
    // Checked after three taps on widgets. The counters must still be zero here, because the two
    // taps that follow are meant to reach the world.
    EXPECT_EQ(probe.downs, 0);
    EXPECT_EQ(probe.touches, 0);

    app.tap({500, 1400});  // a graphic that is no raycast target lets the press through
    app.tap({900, 200});   // and so does empty screen
    EXPECT_EQ(probe.downs, 2);
    EXPECT_GT(probe.touches, 0);
}

TEST(UiEvents, PressThatTurnsIntoADragDoesNotClick) {
    engine::HeadlessApp app;
    SceneObject& c = canvas();
    RectTransform& view = box(c, "View", {540, 960}, {600, 600});
    auto& scroll = view.object().addComponent<engine::ScrollRect>();
    RectTransform& content = RectTransform::create("Content", &view.object());
    content.place({0.5f, 1}, {0, 0}, {600, 2000});
    scroll.content = engine::Ref<RectTransform>(&content);
    int clicks = 0;
    auto& b = button(content.object(), "Row", {300, 1900}, &clicks);
    // The helper placed the row by its centre; this second placement ties it to the content's top
    // edge, so it travels with the content.
    b.object().component<RectTransform>()->place({0.5f, 1}, {0, -60}, {600, 120});
    app.step();
    // The press starts on the row and then moves 300 units, which hands it over to the scroll
    // view. The row must lose its pressed state as well as its click.
    app.drag({540, 1200}, {540, 1500}, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.isPressed());
    app.tap({540, 1200});
    EXPECT_EQ(clicks, 0);  // the row moved away from under the finger
}

TEST(Toggle, GroupKeepsOneOn) {
    engine::HeadlessApp app;
    SceneObject& c = canvas();
    auto& group = c.addComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> t;
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i) {
        // The three toggles sit at x 200, 500 and 800, far enough apart for each tap to reach one
        // of them.
        auto& tg =
            box(c, "Toggle", {200.0f + 300 * i, 500}, {200, 120}).object().addComponent<engine::Toggle>();
        tg.setGroup(&group);
        tg.onValueChanged.add([&changes, i](bool on) { changes.push_back({i, on}); });
        t.push_back(&tg);
    }
    app.step();
    app.tap({200, 500});
    app.tap({500, 500});
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[2]->isOn());
    // The order matters to listeners: the old toggle reports off before the new one reports on, so
    // at no point have two been announced as on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
    app.tap({500, 500});  // pressing the one that is on keeps it on
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_EQ(group.activeToggles(), std::vector<engine::Toggle*>{t[1]});
    // With this set, a press on the toggle that is on may leave the group with none on.
    group.allowSwitchOff = true;
    app.tap({500, 500});
    EXPECT_FALSE(group.anyTogglesOn());
    t[2]->setIsOnWithoutNotify(true);
    // Three changes from the first two taps, none from pressing the toggle that stayed on, one
    // from switching it off, and none from the silent set.
    EXPECT_EQ(changes.size(), 4u);
}

// A 600 unit view over 2000 units of content, which leaves 1400 units to scroll. The listener
// holds `this`, so a fixture has to stay where it was built.
struct ScrollFixture {
    engine::HeadlessApp app;
    engine::ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> values;
    ScrollFixture() {
        SceneObject& c = canvas();
        RectTransform& view = box(c, "View", {540, 960}, {600, 600});
        scroll = &view.object().addComponent<engine::ScrollRect>();
        content = &RectTransform::create("Content", &view.object());
        content->place({0.5f, 1}, {0, 0}, {600, 2000});
        // With the pivot on the top edge, `anchoredPosition.y` is 0 at the top end and grows to
        // 1400 at the bottom end, while the normalized position runs the other way, from 1 to 0.
        content->pivot = {0.5f, 1};
        scroll->content = engine::Ref<RectTransform>(content);
        scroll->onValueChanged.add([this](glm::vec2 v) { values.push_back(v.y); });
        app.step();
    }
};

TEST(ScrollRect, FlingSlowsDownAndSpringsBackInsideTheEnds) {
    ScrollFixture f;
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // top end in view
    f.app.drag({540, 800}, {540, 1000}, 4);                            // a quick upward flick
    // The finger covers 200 units in four moves, and letting go must keep that speed. The bound is
    // loose, so it proves a fling without fixing the exact figure.
    EXPECT_GT(f.scroll->velocity().y, 1000.0f) << f.scroll->velocity().y;
    float afterDrag = f.content->anchoredPosition.y;
    f.app.runFor(0.3);
    EXPECT_GT(f.content->anchoredPosition.y, afterDrag + 100);  // inertia carries it on
    f.app.runFor(4.0);
    // The speed must reach exactly zero and not just fade towards it, so the view really comes to
    // rest.
    EXPECT_EQ(f.scroll->velocity(), glm::vec2(0.0f));
    float v = f.scroll->verticalNormalizedPosition();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_FALSE(f.values.empty());

    // A hard flick past the bottom end comes back to exactly the end.
    f.app.drag({540, 700}, {540, 1250}, 3);
    f.app.runFor(5.0);
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
    EXPECT_EQ(f.scroll->velocity(), glm::vec2(0.0f));

    // Pulled down past the top end, it springs back to the top.
    f.scroll->setVerticalNormalizedPosition(1.0f);
    f.app.step();
    // Twenty moves make this a slow pull. The content follows the finger down beyond its top end,
    // which reads as a normalized position above 1 until the spring brings it back.
    f.app.drag({540, 1000}, {540, 800}, 20);
    EXPECT_GT(f.scroll->verticalNormalizedPosition(), 1.0f);
    f.app.runFor(3.0);
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
}

TEST(ScrollRect, ClampedMovementNeverLeavesTheEnds) {
    ScrollFixture f;
    f.scroll->movementType = engine::ScrollRect::Movement::Clamped;
    // 0.0001 of the 1400 unit range is 0.14 units short of the bottom end, and the velocity points
    // at that end, so the very first frames already have to clamp.
    f.scroll->setVerticalNormalizedPosition(0.0001f);
    f.scroll->setVelocity({0, 5000});
    for (int i = 0; i < 120; ++i) {
        f.app.step();
        // Checked after each frame, because an overshoot that later springs back would go unseen
        // in a check made only at the end.
        ASSERT_GE(f.scroll->verticalNormalizedPosition(), -1e-4f);
        ASSERT_LE(f.scroll->verticalNormalizedPosition(), 1.0f + 1e-4f);
    }
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
}

TEST(PagedScrollView, SnapsToPagesAndReportsThem) {
    engine::HeadlessApp app;
    SceneObject& c = canvas();
    RectTransform& view = box(c, "Pages", {540, 960}, {1080, 1000});
    auto& pages = view.object().addComponent<engine::PagedScrollView>();
    RectTransform& content = RectTransform::create("Content", &view.object());
    pages.content = engine::Ref<RectTransform>(&content);
    for (int i = 0; i < 3; ++i)
        RectTransform::create("Page", &content.object()).object().addComponent<engine::Image>();
    int zeroClicks = 0;
    // Below the view, which spans y 460 to 1460, so tapping it does not also press the pages.
    auto& toFirst = button(c, "First", {540, 200}, &zeroClicks);
    // A button's index in this list is the page it leads to.
    pages.pageButtons.push_back(engine::Ref<engine::Button>(&toFirst));
    std::vector<int> reported;
    pages.onPageChanged.add([&reported](int p) { reported.push_back(p); });
    app.step();
    EXPECT_EQ(pages.pageCount(), 3);

    app.drag({700, 960}, {500, 960}, 40);  // slow and short: back to the same page
    app.runFor(1.0);
    EXPECT_EQ(pages.currentPage(), 0);
    EXPECT_NEAR(content.anchoredPosition.x, 0.0f, 1e-3f);
    EXPECT_TRUE(reported.empty());

    // 300 units is still less than half of the 1080 unit page, so going to the nearest page would
    // return to page 0. It is the speed of the flick that turns the page.
    app.drag({700, 960}, {400, 960}, 3);  // a flick: the next page
    app.runFor(1.0);
    EXPECT_EQ(pages.currentPage(), 1);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, -1080.0f);
    EXPECT_FALSE(pages.isSnapping());

    // Three pages make 2 the last index. Without animation the content is in place at once, at -2
    // x 1080 = -2160, with no frame stepped in between.
    pages.goToPage(5, false);  // clamped to the last page
    EXPECT_EQ(pages.currentPage(), 2);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, -2160.0f);
    app.tap({540, 200});  // page button 0
    app.runFor(1.0);
    EXPECT_EQ(pages.currentPage(), 0);
    // The drag that fell back to page 0 reported nothing, and the request for page 5 reported the
    // page actually reached.
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 0}));
}

// The prefab has to set `log` before the row's first Reload, which writes through it. Sharing the
// pointer lets the rows and the test use one vector.
struct LoggingRow : engine::RecyclingListRow {
    std::shared_ptr<std::vector<int>> log;
    void Reload(engine::RecyclingListView& list, int rowIndex) override {
        RecyclingListRow::Reload(list, rowIndex);
        log->push_back(rowIndex);
    }
};

TEST(RecyclingListView, ReloadsExactlyTheRowsThatComeIntoView) {
    engine::HeadlessApp app;
    SceneObject& c = canvas();
    RectTransform& view = box(c, "List", {540, 960}, {800, 600});
    auto& list = view.object().addComponent<engine::RecyclingListView>();
    auto log = std::make_shared<std::vector<int>>();
    list.rowHeight = 100;
    list.rowPrefab =
        engine::Prefab("Row", [log](SceneObject& row) { row.addComponent<LoggingRow>().log = log; });
    list.setRowCount(50);
    list.rebuild();
    // A 600 unit view over 100 unit rows shows six of them, and the other 44 are not loaded.
    EXPECT_EQ(*log, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.visibleRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // An ASSERT inside a lambda leaves only the lambda, so a missing row ends this check but not
    // the test.
    auto checkRows = [&](const std::vector<int>& want) {
        for (int i : want) {
            auto* row = list.rowAt(i);
            ASSERT_NE(row, nullptr) << "row " << i;
            EXPECT_EQ(row->index, i);
            // Row i sits i rows below the content's top.
            engine::Rect r = row->object().component<RectTransform>()->rect();
            engine::Rect top = list.content->rect();
            EXPECT_NEAR(top.y + top.height - (r.y + r.height), 100.0f * i, 1e-3f);
        }
    };
    log->clear();
    // The view now covers 250 to 850 units below the content's top, which touches rows 2 to 8.
    // Rows 2 to 5 were already showing and must not load again.
    list.content->anchoredPosition.y += 250;  // rows 2.5 .. 8.5 now in view
    app.step();
    EXPECT_EQ(list.visibleRows(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    // The order in which new rows load is not part of the promise, so the log is sorted before
    // comparing.
    std::sort(log->begin(), log->end());
    EXPECT_EQ(*log, (std::vector<int>{6, 7, 8}));
    checkRows({2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(list.rowAt(0), nullptr);

    log->clear();
    // Fifty rows are 5000 units high, so the last 600 hold rows 44 to 49. None of them was in view
    // before the jump, so all six load.
    list.setVerticalNormalizedPosition(0.0f);  // the bottom end
    app.step();
    EXPECT_EQ(list.visibleRows(), (std::vector<int>{44, 45, 46, 47, 48, 49}));
    checkRows({44, 45, 46, 47, 48, 49});
    EXPECT_EQ(log->size(), 6u);

    log->clear();
    list.setRowCount(2);  // new data: rebuilt from row 0
    // The list was at its bottom end, a position that two rows do not have, so the rebuild has to
    // start again from the top.
    list.rebuild();
    EXPECT_EQ(*log, (std::vector<int>{0, 1}));
    EXPECT_EQ(list.visibleRows(), (std::vector<int>{0, 1}));
}

TEST(InputField, EditsAtTheCaretAndEndsEditing) {
    engine::HeadlessApp app;
    SceneObject& c = canvas();
    RectTransform& fieldBox = box(c, "Field", {540, 960}, {600, 120});
    auto& field = fieldBox.object().addComponent<engine::InputField>();
    auto& text =
        RectTransform::create("Text", &fieldBox.object()).stretch().object().addComponent<engine::Text>();
    field.textComponent = engine::Ref<engine::Text>(&text);
    field.characterLimit = 6;
    std::vector<std::string> ended;
    field.onEndEdit.add([&ended](const std::string& s) { ended.push_back(s); });
    app.step();

    // Down and up go in separate frames, so that each call counts as a press of its own.
    auto key = [&](engine::Key k) {
        engine::Input::queueKey(k, true);
        app.step();
        engine::Input::queueKey(k, false);
        app.step();
    };
    app.tap({540, 960});
    ASSERT_TRUE(field.isFocused());
    EXPECT_TRUE(engine::EventSystem::wantsTextInput());
    // Queued text reaches the field only when a frame is stepped, so the checks come after the
    // step.
    engine::Input::queueText("Nick");
    app.step();
    EXPECT_EQ(field.text(), "Nick");
    EXPECT_EQ(text.text, "Nick");
    // Backspace leaves "Nic" and Home puts the caret in front of it, so the next letter shows that
    // text goes in at the caret and not at the end.
    key(engine::Key::Backspace);
    key(engine::Key::Home);
    engine::Input::queueText("é\n");  // UTF-8 letters count once; line breaks are dropped
    app.step();
    EXPECT_EQ(field.text(), "éNic");
    key(engine::Key::End);
    // "éNic" has four characters, so only "kn" of "kname" fits. The result is seven bytes in
    // UTF-8; a limit counted in bytes would have dropped the last letter.
    engine::Input::queueText("kname");
    app.step();
    EXPECT_EQ(field.text(), "éNickn");  // cut at six characters
    key(engine::Key::Enter);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"éNickn"});

    app.tap({540, 960});
    app.tap({100, 100});  // a press elsewhere ends editing too
    // Leaving the field reports the end of editing even though the text did not change.
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_FALSE(engine::EventSystem::wantsTextInput());
    engine::Input::queueText("zz");  // typing while not focused changes nothing
    app.step();
    EXPECT_EQ(field.text(), "éNickn");
}

}  // namespace
