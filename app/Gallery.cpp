/*
 * Builds one fixed screen by code: a small 3D board in a band near the top, a title bar above it
 * and a panel of widgets below it. buildGalleryScene calls buildWorld for the cameras, light,
 * meshes, particles and animators, then buildUi for the canvas. Both use the small helpers at the
 * top, which create an object, give it its usual look and return a reference for further changes.
 * Positions are fixed numbers that depend on one another, so moving a block means checking its
 * neighbours.
 */
#include "app/Gallery.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/PagedScrollView.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace engine {

namespace {

// The gallery's palette: warm earth and greens for the first world, blues for the second.
const Color kInk = Color::rgb(0x3b2f2a);
const Color kCream = Color::rgb(0xfff6e6);
const Color kSand = Color::rgb(0xf3e2c3);
const Color kOrange = Color::rgb(0xf08a24);
const Color kGreen = Color::rgb(0x5a9a3c);
const Color kBlue = Color::rgb(0x004c97);
const Color kViolet = Color::rgb(0x6a4fb3);

// The mesh is a shared pointer, so one mesh can serve many objects, as it does for the board's 25
// tiles. Position and rotation are local to the parent, and the angles are in degrees.
SceneObject& meshObject(const std::string& name, SceneObject* parent, std::shared_ptr<Mesh> mesh, Color color,
                        glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f)) {
    SceneObject& o = SceneObject::create(name, parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalEulerAngles(euler);
    o.addComponent<MeshRenderer>(std::move(mesh), color);
    return o;
}

// The label fills its parent, so the alignment alone decides where the text sits. raycastTarget is
// off so that a caption does not take the pointer from the button under it.
Text& label(SceneObject* parent, const std::string& text, float size, TextAnchor align, Color color = kInk,
            bool bold = false) {
    RectTransform& rt = RectTransform::create("Label", parent);
    rt.stretch();
    Text& t = rt.object().addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

// The pivot is not set here. Callers that place by a corner or an edge set it on the returned
// transform, as buildUi does for the title bar and the widget panel.
RectTransform& panel(SceneObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, Color color, float radius = 28) {
    RectTransform& rt = RectTransform::create(name, parent);
    rt.place(anchor, pos, size);
    Image& img = rt.object().addComponent<Image>();
    img.setRounded(radius);
    img.color = color;
    return rt;
}

// The anchor {0, 1} is the parent's top left corner, so y is negative going down. The object is
// named "Button " plus the caption, and buildUi looks one up by that name.
Button& button(SceneObject* parent, const std::string& text, glm::vec2 pos, glm::vec2 size, Color color) {
    RectTransform& rt = panel(parent, "Button " + text, {0, 1}, pos, size, color, 36);
    Button& b = rt.object().addComponent<Button>();
    label(&rt.object(), text, 40, TextAnchor::MiddleCenter, Color::white(), true);
    return b;
}

// The mark is a child of the box, and the caption stands beside them. The round form uses half the
// side as corner radius, 40 for the 80 box and 24 for the 48 mark, which makes circles; the other
// form keeps small corners.
Toggle& toggle(SceneObject* parent, const std::string& text, glm::vec2 pos, bool round) {
    RectTransform& rt = RectTransform::create("Toggle " + text, parent);
    rt.place({0, 1}, pos, {300, 96});
    Toggle& tg = rt.object().addComponent<Toggle>();
    RectTransform& box =
        panel(&rt.object(), "Box", {0, 0.5f}, {0, 0}, {80, 80}, Color::rgb(0xe6d3b0), round ? 40 : 16);
    box.pivot = {0, 0.5f};
    tg.targetGraphic = Ref<Graphic>(box.object().component<Image>());
    RectTransform& mark =
        panel(&box.object(), "Mark", {0.5f, 0.5f}, {0, 0}, {48, 48}, kGreen, round ? 24 : 10);
    tg.graphic = Ref<Graphic>(mark.object().component<Image>());
    RectTransform& lab = RectTransform::create("Caption", &rt.object());
    // 80 for the box and 20 of gap.
    lab.stretch({100, 0, 0, 0});
    Text& t = lab.object().addComponent<Text>();
    t.text = text;
    t.fontSize = 40;
    t.color = kInk;
    t.alignment = TextAnchor::MiddleLeft;
    t.raycastTarget = false;
    return tg;
}

// One row of the recycling list: shows the row number it was given.
class GalleryRow : public RecyclingListRow {
public:
    Ref<Text> caption;
    Ref<Image> background;
    // A row object is reused for other indices as the list scrolls, so text and colour are both
    // set again on every call. Index 0 shows player 1 with 5000, and index 49 shows player 50 with
    // 5000 - 49 * 73 = 1423.
    void Reload(RecyclingListView& list, int rowIndex) override {
        RecyclingListRow::Reload(list, rowIndex);
        if (caption)
            caption->text = fmt::format("{:>2}.  Player {}   <b>{}</b>", rowIndex + 1, rowIndex + 1,
                                        5000 - rowIndex * 73);
        if (background) background->color = rowIndex % 2 ? kCream : kSand;
    }
};

void buildWorld() {
    // A backdrop camera clears the whole screen; the board camera draws the top band.
    SceneObject& back = SceneObject::create("Backdrop Camera");
    // With a culling mask of 0 this camera draws no objects and only clears. Its depth of -10 puts
    // it before the main camera, whose rectangle covers just part of the height.
    Camera& bc = back.addComponent<Camera>();
    bc.depth = -10;
    bc.cullingMask = 0;
    bc.backgroundColor = Color::rgb(0xe9dcc4);

    SceneObject& camObj = SceneObject::create("Main Camera");
    camObj.setTag("MainCamera");
    Camera& cam = camObj.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 3.1f;
    cam.backgroundColor = Color::rgb(0x9fd3e6);
    // The band runs from 0.625 to 0.93 of the height. On the 1920-high canvas that is 1200 to
    // about 1786, between the widget panel, which ends at 16 + 1170 = 1186, and the title bar,
    // which starts at 1920 - 16 - 110 = 1794. Change one and the others must follow.
    cam.rect = {0.0f, 0.625f, 1.0f, 0.305f};
    camObj.transform().setRotation(Transform::euler({50, 45, 0}));
    // forward() depends on the rotation, so this has to follow setRotation. Stepping back 20 units
    // along the view direction keeps the board's centre in the middle of the picture at whatever
    // angle is chosen.
    camObj.transform().setPosition(glm::vec3(0, 0, 0) - camObj.transform().forward() * 20.0f);

    SceneObject& sun = SceneObject::create("Sun");
    sun.addComponent<Light>().ambient = 0.5f;
    sun.transform().setRotation(Transform::euler({55, -30, 0}));

    SceneObject& board = SceneObject::create("Board");
    meshObject("Ground", &board, Mesh::roundedTile(5.6f, 0.3f, 5.6f, 0.35f), Color::rgb(0x7fb069),
               {0, -0.3f, 0})
        .component<MeshRenderer>()
        ->sortingOrder = -1;
    // Made once, outside the loops, and shared by the tiles. They are 0.92 wide and stand 1.0
    // apart, which leaves a gap of 0.08.
    auto tile = Mesh::roundedTile(0.92f, 0.18f, 0.92f, 0.12f);
    auto lane = Mesh::box({0.1f, 0.02f, 0.34f});
    const int n = 5;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The road is the whole row z = 2 plus a branch at x = 3 for z = 3 and 4, seven tiles
            // in all. Subtracting 2 below centres the indices 0-4 on the board, so tile (3, 2)
            // lies at x = 1, z = 0.
            bool road = (z == 2) || (x == 3 && z > 2);
            Color c =
                road ? Color::rgb(0x5b5f66) : ((x + z) % 2 ? Color::rgb(0xc8a46e) : Color::rgb(0xb98f57));
            glm::vec3 p((x - 2) * 1.0f, 0, (z - 2) * 1.0f);
            SceneObject& t = meshObject(fmt::format("Tile {},{}", x, z), &board, tile, c, p);
            t.addComponent<BoxCollider>(glm::vec3(0.92f, 0.18f, 0.92f));
            // The lane mesh is long in z, so it gets a quarter turn about y on the row that runs
            // along x.
            if (road)
                meshObject("Lane", &t, lane, Color::rgb(0xf5f0e0), {0, 0.1f, 0},
                           {0, z == 2 ? 90.0f : 0.0f, 0});
        }

    // The car: body, cabin, wheels; it bobs gently (an animator clip).
    SceneObject& car = SceneObject::create("Car", &board);
    // x = -1, z = 0 lies on the road row, and the quarter turn lays the body's long side, 0.7 in
    // z, along that row.
    car.transform().setLocalPosition({-1.0f, 0.2f, 0.0f});
    car.transform().setLocalEulerAngles({0, 90, 0});
    meshObject("Body", &car, Mesh::box({0.42f, 0.16f, 0.7f}), Color::rgb(0xd94f3d), {0, 0.12f, 0});
    meshObject("Cabin", &car, Mesh::box({0.36f, 0.14f, 0.34f}), Color::rgb(0xf2efe9), {0, 0.27f, -0.04f});
    auto wheel = Mesh::cylinder(0.09f, 0.06f, 12);
    // The parity of i picks the side and i < 2 picks the end, which gives one wheel per corner.
    // The turn of 90 about z lays the wheel's axis across the car.
    for (int i = 0; i < 4; ++i)
        meshObject("Wheel", &car, wheel, Color::rgb(0x2b2b2b),
                   {i % 2 ? 0.22f : -0.22f, 0.06f, i < 2 ? 0.22f : -0.22f}, {0, 0, 90});
    Animator& anim = car.addComponent<Animator>();
    anim.addClip(AnimationClip::bob("Idle", 0.8f, 0.03f));
    // The car reaches its clip through a bool and a transition, while the pin further down names
    // its clip as defaultClip, so both ways of starting one are on show.
    anim.addTransition("Driving", true, "Idle");
    anim.setBool("Driving", true);

    // Scenery: cone trees, a digester (cylinder + sphere dome) with smoke, a house from an
    // extruded outline, a glowing neon sphere with sparkles, a picture on a billboard.
    for (int i = 0; i < 4; ++i) {
        glm::vec3 p(-2.0f + i * 1.0f, 0.35f, 2.0f);
        // The fourth place would be x = 1, z = 2, which is a road tile, so no tree stands there.
        if (i == 3) continue;
        meshObject("Trunk", &board, Mesh::cylinder(0.06f, 0.25f, 8), Color::rgb(0x7a5230),
                   p + glm::vec3(0, -0.15f, 0));
        meshObject("Tree", &board, Mesh::cone(0.3f, 0.7f, 10), Color::rgb(0x3f7d3a),
                   p + glm::vec3(0, 0.25f, 0));
    }
    meshObject("Digester", &board, Mesh::cylinder(0.45f, 0.6f, 20), Color::rgb(0x9aa7a0), {-2, 0.3f, -2});
    meshObject("Dome", &board, Mesh::sphere(0.45f, 8, 16), Color::rgb(0x5a9a3c), {-2, 0.6f, -2});
    SceneObject& smoke = SceneObject::create("Smoke", &board);
    smoke.transform().setLocalPosition({-2, 1.0f, -2});
    ParticleSystem& ps = smoke.addComponent<ParticleSystem>();
    ps.rateOverTime = 14;
    ps.startSpeed = {0.4f, 0.7f};
    ps.startSize = {0.15f, 0.25f};
    ps.endSizeFactor = 2.5f;
    ps.startLifetime = {1.2f, 1.8f};
    ps.startColor = Color(0.95f, 0.95f, 0.92f, 0.8f);
    ps.endColor = Color(0.9f, 0.9f, 0.9f, 0.0f);
    ps.spreadAngle = 15;
    // Two seconds is longer than the longest lifetime of 1.8, so the plume is fully grown when the
    // scene is first drawn. It has to come after the settings above, which the simulated particles
    // use.
    ps.simulate(2.0f);

    std::vector<glm::vec2> house = {
        {-0.35f, -0.3f}, {0.35f, -0.3f}, {0.35f, 0.1f}, {0.0f, 0.4f}, {-0.35f, 0.1f}};
    meshObject("House", &board, Mesh::extrudedPolygon(house, 0.5f), Color::rgb(0xe8c07a), {2.0f, 0.0f, -2.0f},
               {-90, 0, 0});

    SceneObject& neon =
        meshObject("Neon", &board, Mesh::sphere(0.22f, 8, 12), Color::rgb(0x3a2f6b), {2, 0.45f, 1.0f});
    neon.component<MeshRenderer>()->emission = Color::rgb(0x8f7bff);
    neon.component<MeshRenderer>()->glow = 1.8f;
    // A child of the sphere without an offset, so the sparks start at its centre and go with it
    // when it is moved.
    SceneObject& sparkle = SceneObject::create("Sparkles", &neon);
    ParticleSystem& sp = sparkle.addComponent<ParticleSystem>();
    sp.rateOverTime = 12;
    sp.spreadAngle = 180;
    sp.startSpeed = {0.3f, 0.6f};
    sp.startSize = {0.06f, 0.1f};
    sp.startColor = Color::rgb(0xfff3a0);
    sp.endColor = Color(1, 0.8f, 0.3f, 0);
    sp.blend = BlendMode::Additive;
    sp.gravity = {0, -0.4f, 0};
    sp.simulate(1.5f);

    SceneObject& pin = meshObject("Pin", &board, Mesh::cone(0.12f, 0.4f, 8), kOrange, {0.0f, 0.4f, -1.0f});
    Animator& spin = pin.addComponent<Animator>();
    spin.addClip(AnimationClip::spin("Spin", 90));
    spin.defaultClip = "Spin";

    SceneObject& sign = SceneObject::create("Sign", &board);
    sign.transform().setLocalPosition({1.0f, 0.9f, 2.0f});
    SpriteRenderer& sr = sign.addComponent<SpriteRenderer>();
    sr.sprite = Sprite::roundedRect(16);
    sr.color = kBlue;
    sr.size = {0.5f, 0.3f};
}

void buildUi() {
    SceneObject& canvasObj = SceneObject::create("Canvas");
    canvasObj.addComponent<Canvas>();
    SceneObject* root = &canvasObj;

    // Title bar.
    RectTransform& title = panel(root, "Title", {0.5f, 1}, {0, -16}, {1040, 110}, kBlue, 30);
    // Pivot and anchor are both the top middle, so the offset of -16 is the gap between the bar
    // and the top edge.
    title.pivot = {0.5f, 1};
    RichText& tt =
        RectTransform::create("Title Text", &title.object()).stretch().object().addComponent<RichText>();
    tt.text = "<b>Ferlow</b> engine gallery  <size=70%><color=#ffd27a>every widget</color></size>";
    tt.fontSize = 52;
    tt.color = Color::white();
    tt.alignment = TextAnchor::MiddleCenter;
    tt.raycastTarget = false;

    // The lower half: one panel with the widgets.
    RectTransform& area = panel(root, "Widgets", {0.5f, 0}, {0, 16}, {1040, 1170}, kCream, 36);
    area.pivot = {0.5f, 0};
    SceneObject* a = &area.object();

    label(&RectTransform::create("Buttons Header", a).place({0, 1}, {30, -20}, {500, 50}).object(), "Buttons",
          38, TextAnchor::MiddleLeft, kInk, true);
    button(a, "Play", {30, -80}, {300, 110}, kOrange);
    Button& pressed = button(a, "Pressed", {360, -80}, {300, 110}, kOrange);
    pressed.onPointerDown({});  // held down, to show the pressed look
    Button& off = button(a, "Disabled", {690, -80}, {300, 110}, kOrange);
    off.interactable = false;
    // button() leaves the pivot alone; with the top left corner as pivot, the positions given
    // above are those of that corner.
    for (auto* b : {&pressed, &off}) b->object().component<RectTransform>()->pivot = {0, 1};
    // The reference to this button was not kept, so it is found by name. A new caption changes the
    // name, and this lookup must change with it.
    a->findChild("Button Play")->component<RectTransform>()->pivot = {0, 1};

    label(&RectTransform::create("Toggles Header", a).place({0, 1}, {30, -205}, {500, 50}).object(),
          "Toggles", 38, TextAnchor::MiddleLeft, kInk, true);
    ToggleGroup& group = a->addComponent<ToggleGroup>();
    const char* names[3] = {"Italiano", "English", "Français"};
    for (int i = 0; i < 3; ++i) {
        Toggle& tg = toggle(a, names[i], {30 + i * 330.0f, -255}, true);
        tg.object().component<RectTransform>()->pivot = {0, 1};
        // Joining comes before setIsOn, so the group is in place when English is switched on. The
        // round toggles are one choice among three; the square ones below belong to no group.
        tg.setGroup(&group);
        if (i == 1) tg.setIsOn(true);
    }
    Toggle& sound = toggle(a, "Sound", {30, -360}, false);
    sound.object().component<RectTransform>()->pivot = {0, 1};
    sound.setIsOn(true);
    Toggle& music = toggle(a, "Music", {360, -360}, false);
    music.object().component<RectTransform>()->pivot = {0, 1};

    // Input fields: one empty with its placeholder, one being edited (caret shown).
    for (int i = 0; i < 2; ++i) {
        RectTransform& box = panel(a, i ? "Input Editing" : "Input Empty", {0, 1}, {30 + i * 500.0f, -475},
                                   {470, 100}, Color::white(), 20);
        box.pivot = {0, 1};
        InputField& f = box.object().addComponent<InputField>();
        f.characterLimit = 16;
        RectTransform& tr = RectTransform::create("Text", &box.object());
        tr.stretch({24, 0, 24, 0});
        Text& t = tr.object().addComponent<Text>();
        t.fontSize = 42;
        t.color = kInk;
        t.alignment = TextAnchor::MiddleLeft;
        f.textComponent = Ref<Text>(&t);
        Text& ph = label(&box.object(), "Nickname", 42, TextAnchor::MiddleLeft, Color(0.55f, 0.5f, 0.45f));
        // label() stretched the placeholder over the full box; the inset of 24 lines it up with
        // the typed text.
        ph.object().component<RectTransform>()->stretch({24, 0, 24, 0});
        ph.italic = true;
        f.placeholder = Ref<Graphic>(&ph);
        if (i) {
            f.setText("Korvel42");
            f.activate();
        }
    }

    // A recycling list of 50 rows (only the rows in view exist).
    RectTransform& listBox = panel(a, "Ranking", {0, 0}, {30, 30}, {470, 360}, kSand, 20);
    listBox.pivot = {0, 0};
    RecyclingListView& list = listBox.object().addComponent<RecyclingListView>();
    // Height and prefab are set before setRowCount, so the list has them when it learns of its
    // rows. At 72 a row, five fit in the height of 360.
    list.rowHeight = 72;
    // The lambda captures nothing and receives the row, so the list can run it whenever it needs
    // one, even after buildUi has returned. The references it stores point to components built on
    // that row.
    list.rowPrefab = Prefab("Gallery Row", [](SceneObject& row) {
        row.addComponent<RectTransform>();
        Image& bg = row.addComponent<Image>();
        auto& r = row.addComponent<GalleryRow>();
        r.background = Ref<Image>(&bg);
        RectTransform& cap = RectTransform::create("Caption", &row);
        cap.stretch({20, 0, 20, 0});
        // A RichText because GalleryRow writes <b> tags into it; the row holds it as a plain Text.
        RichText& t = cap.object().addComponent<RichText>();
        t.fontSize = 34;
        t.color = kInk;
        t.alignment = TextAnchor::MiddleLeft;
        t.raycastTarget = false;
        r.caption = Ref<Text>(&t);
    });
    list.setRowCount(50);

    // Pages: three world cards with page buttons.
    RectTransform& pagesBox = RectTransform::create("Worlds", a);
    pagesBox.place({1, 0}, {-30, 110}, {470, 280});
    pagesBox.pivot = {1, 0};
    PagedScrollView& pages = pagesBox.object().addComponent<PagedScrollView>();
    RectTransform& content = RectTransform::create("Content", &pagesBox.object());
    pages.content = Ref<RectTransform>(&content);
    const char* worlds[3] = {"Biometano", "Efficienza\nEnergetica", "Coming soon"};
    const Color colors[3] = {kGreen, kBlue, kViolet};
    for (int i = 0; i < 3; ++i) {
        RectTransform& page = RectTransform::create(fmt::format("Page {}", i), &content.object());
        RectTransform& card = panel(&page.object(), "Card", {0.5f, 0.5f}, {0, 0}, {440, 270}, colors[i], 30);
        label(&card.object(), worlds[i], 46, TextAnchor::MiddleCenter, Color::white(), true);
    }
    // The list of buttons holds no page numbers, so they are added in page order. They reach from
    // y 30 to 94, under the pages box that starts at 110.
    for (int i = 0; i < 3; ++i) {
        RectTransform& dot = panel(a, fmt::format("Page Button {}", i), {1, 0}, {-310 + i * 80.0f, 30},
                                   {64, 64}, colors[i], 32);
        dot.pivot = {0.5f, 0};
        Button& b = dot.object().addComponent<Button>();
        pages.pageButtons.push_back(Ref<Button>(&b));
    }

    // Rich text with tags, and the same line right to left.
    RectTransform& rich = RectTransform::create("Rich Text", a);
    // The rows are stacked by hand: the input fields end 475 + 100 = 575 below the top, and this
    // block runs from 595 to 735, where the right-to-left line starts.
    rich.place({0, 1}, {30, -595}, {980, 140});
    rich.pivot = {0, 1};
    RichText& rt = rich.object().addComponent<RichText>();
    rt.text =
        "Rich text: <b>bold</b>, <i>italic</i>, <color=#2e7d32>green</color>, <color=#004c97>blue</color> "
        "and "
        "<size=56>big</size> words that wrap onto the next line.";
    rt.fontSize = 38;
    rt.color = kInk;
    rt.raycastTarget = false;
    RectTransform& rtl = RectTransform::create("Right To Left", a);
    rtl.place({0, 1}, {30, -735}, {980, 60});
    rtl.pivot = {0, 1};
    RichText& rl = rtl.object().addComponent<RichText>();
    rl.text = "<b>RTL</b> mode: right to left";
    rl.rightToLeft = true;
    // The alignment is named as for left-to-right text and passed through mirrored(), because a
    // line that runs right to left starts at the other edge.
    rl.alignment = mirrored(TextAnchor::MiddleLeft);
    rl.fontSize = 34;
    rl.color = kBlue;
    rl.raycastTarget = false;
}

}  // namespace

void buildGalleryScene() {
    buildWorld();
    buildUi();
}

}  // namespace engine
