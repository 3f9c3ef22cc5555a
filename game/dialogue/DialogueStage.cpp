#include "game/dialogue/DialogueStage.hpp"

#include <array>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/video/VideoPlayer.hpp"
#include "game/audio/SimpleSoundPlayer.hpp"
#include "game/dialogue/ActorPanelController.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/dialogue/UprightLabel.hpp"
#include "game/localization/LocalizerText.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

namespace {

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;
using engine::TextAnchor;

// The stage's palette: the game's warm cream panels, dark ink, orange for going on, green for
// answers.
const Color kInk = Color::rgb(0x3b2f2a);
const Color kCream = Color::rgb(0xfff6e6);
const Color kOrange = Color::rgb(0xf08a24);
const Color kGreen = Color::rgb(0x5a9a3c);
const Color kShade = Color(0.08f, 0.06f, 0.05f, 0.45f);

Image& rounded(SceneObject& o, Color color, float radius) {
    Image& img = o.addComponent<Image>();
    img.setRounded(radius);
    img.color = color;
    return img;
}

// The interface's label under a name of its own: the stage's parts are found by name.
Text& label(SceneObject* parent, const std::string& name, float size, TextAnchor align, Color color,
            bool bold, glm::vec4 margins = glm::vec4(0.0f)) {
    Text& t = UiKit::label(parent, "", size, align, color, bold, margins);
    t.object().setName(name);
    return t;
}

// A large friendly button with a caption; returns the caption.
Text& button(SceneObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
             Color color, engine::Button*& out) {
    RectTransform& rt = RectTransform::create(name, parent);
    rt.place(anchor, pos, size);
    rounded(rt.object(), color, 40);
    out = &rt.object().addComponent<engine::Button>();
    return label(&rt.object(), "Caption", 44, TextAnchor::MiddleCenter, Color::white(), true, {24, 0, 24, 0});
}

void buildStage(SceneObject& root) {
    engine::Canvas& canvas = root.addComponent<engine::Canvas>();
    canvas.sortingOrder = DialogueStage::SortingOrder;

    RectTransform& backdrop = RectTransform::create("Backdrop", &root);
    backdrop.stretch();
    backdrop.object().addComponent<Image>().color = kShade;  // takes presses: the screen below waits

    RectTransform& scenery = RectTransform::create("Scenery", &root);
    scenery.stretch();
    std::vector<engine::Ref<SceneObject>> inSpots, outSpots;
    for (const auto& s : DialogueStage::spots()) {
        RectTransform& spot = RectTransform::create(s.name, &scenery.object());
        spot.place({0.5f, 0.0f}, {0, 0}, {10, 10});
        spot.transform().setLocalPosition({s.x, DialogueStage::FloorY, 0});
        spot.transform().setLocalScale(glm::vec3(s.scale));
        (s.onStage ? inSpots : outSpots).emplace_back(spot.object());
    }

    RectTransform& video = RectTransform::create("Video", &root);
    video.place({0.5f, 1.0f}, {0, -220}, {960, 540});
    Image& surface = video.object().addComponent<Image>();
    surface.color = Color::white();
    surface.preserveAspect = true;
    surface.sliced = false;
    surface.raycastTarget = false;

    RectTransform& interaction = RectTransform::create("Interaction", &root);
    interaction.stretch();
    auto& panel = interaction.object().addComponent<InteractiveTextController>();

    Text& title =
        label(&interaction.object(), "BigTitle", 96, TextAnchor::MiddleCenter, kCream, true, {60, 0, 60, 0});
    title.object().component<RectTransform>()->place({0.5f, 0.62f}, {0, 0}, {960, 420});
    panel.bigTitle = engine::Ref<Text>(title);

    RectTransform& box = RectTransform::create("TextBox", &interaction.object());
    box.place({0.5f, 0.0f}, {0, 40}, {1000, 600});
    rounded(box.object(), kCream, 48);
    // Room for seven lines above the next button.
    Text& line =
        label(&box.object(), "LineOfText", 44, TextAnchor::UpperLeft, kInk, false, {56, 156, 56, 44});
    line.lineSpacing = 1.15f;
    panel.lineOfText = engine::Ref<Text>(line);
    panel.textBox = engine::Ref<SceneObject>(box.object());

    engine::Button* next = nullptr;
    Text& nextCaption = button(&box.object(), "NextButton", {0.5f, 0.0f}, {0, 32}, {320, 112}, kOrange, next);
    nextCaption.text = "Avanti";
    auto& localized = nextCaption.object().addComponent<LocalizerText>();
    localized.localizationKey = "button_next";
    panel.nextButton = engine::Ref<SceneObject>(next->object());
    engine::Ref<InteractiveTextController> panelRef(panel);
    next->onClick.add([panelRef, next] {
        if (auto* p = panelRef.get()) p->onButtonClick(next);
    });

    RectTransform& choices = RectTransform::create("Choices", &interaction.object());
    choices.place({0.5f, 0.0f}, {0, 680}, {1000, 4 * 132});
    choices.pivot = {0.5f, 0.0f};
    panel.multiChoiceButtonContainer = engine::Ref<SceneObject>(choices.object());
    std::array<engine::Ref<SceneObject>*, 4> buttons = {&panel.mcButton1, &panel.mcButton2, &panel.mcButton3,
                                                        &panel.mcButton4};
    std::array<engine::Ref<Text>*, 4> captions = {&panel.mcButtonText1, &panel.mcButtonText2,
                                                  &panel.mcButtonText3, &panel.mcButtonText4};
    for (int i = 0; i < 4; ++i) {
        engine::Button* b = nullptr;
        // Answer 1 on top, reading down.
        Text& caption = button(&choices.object(), "Answer" + std::to_string(i + 1), {0.5f, 1.0f},
                               {0, -66 - 132.0f * i}, {940, 112}, kGreen, b);
        *buttons[i] = engine::Ref<SceneObject>(b->object());
        *captions[i] = engine::Ref<Text>(caption);
        const int answer = i + 1;
        b->onClick.add([panelRef, answer] {
            if (auto* p = panelRef.get()) p->onMultiChoiceButtonClick(answer);
        });
    }

    // Hidden until a line, a choice or a video asks for them (no flash in the first frame).
    next->object().setActive(false);
    choices.object().setActive(false);
    video.object().setActive(false);

    auto& player = root.addComponent<engine::VideoPlayer>();
    player.targetImage = engine::Ref<Image>(surface);

    auto& host = root.addComponent<DramaticDialogueSystem>();
    host.actorTemplate = DialogueStage::actorTemplate();
    host.sceneryPanel = engine::Ref<SceneObject>(scenery.object());
    host.interactionPanel = engine::Ref<SceneObject>(interaction.object());
    host.actors = DialogueStage::cast();
    host.inSceneSpots = std::move(inSpots);
    host.outSceneSpots = std::move(outSpots);
    host.VideoManager = engine::Ref<engine::VideoPlayer>(player);
    host.VideoRawImage = engine::Ref<SceneObject>(video.object());
}

}  // namespace

const std::vector<DialogueStage::Spot>& DialogueStage::spots() {
    // On stage the figures stand small at the text box's two ends (and one in its middle), in
    // the strip just above the box: what the screen shows above them stays in view, the map's
    // bubbles, the ranking rows or the board the lines talk about. They walk in and out at full
    // size from beyond the screen's edges.
    static const std::vector<Spot> list = {
        {"left", -BoxEndX, FigureScale, true}, {"center", 0.0f, FigureScale, true},
        {"right", BoxEndX, FigureScale, true}, {"offLeft", -880.0f, 0.92f, false},
        {"offRight", 880.0f, 0.92f, false},
    };
    return list;
}

engine::Prefab DialogueStage::actorTemplate() {
    return engine::Prefab("Actor", [](SceneObject& root) {
        RectTransform& rt = root.addComponent<RectTransform>();
        rt.place({0.5f, 0.0f}, {0, 0}, {FigureWidth, FigureHeight});
        rt.pivot = {0.5f, 0.0f};
        root.addComponent<ActorPanelController>();
        // Footsteps while the figure walks on, across or off the stage.
        root.addComponent<SimpleSoundPlayer>();
        // The picture first: the stage gives the first image of the figure the actor's picture.
        RectTransform& picture = RectTransform::create("Picture", &root);
        picture.place({0.5f, 0.0f}, {0, 0}, {FigureWidth, FigureHeight});
        picture.pivot = {0.5f, 0.0f};
        Image& image = picture.object().addComponent<Image>();
        image.preserveAspect = true;
        image.sliced = false;
        image.raycastTarget = false;
        // The name at the figure's feet, inside its frame: in the strip between the floor and the
        // text box, so it covers neither the figure nor what the screen shows above the heads.
        RectTransform& tag = RectTransform::create("NameTag", &root);
        tag.place({0.5f, 0.0f}, {0, -48}, {240, 46});
        tag.pivot = {0.5f, 0.0f};
        Image& tagFace = rounded(tag.object(), kInk.withAlpha(0.85f), 32);
        tagFace.raycastTarget = false;
        auto& actor = *root.component<ActorPanelController>();
        actor.nameTag = engine::Ref<Image>(tagFace);
        actor.picture = engine::Ref<Image>(image);
        tag.object().addComponent<UprightLabel>();
        label(&tag.object(), "Name", 34, TextAnchor::MiddleCenter, kCream, true).minFontSize = 24;
    });
}

std::vector<DDActor> DialogueStage::cast() {
    return {
        DDActor("Giulia", engine::Sprite::load("Actors/Giulia")),
        DDActor("Marco", engine::Sprite::load("Actors/Marco")),
        DDActor("classifica", engine::Sprite::load("Actors/classifica")),
    };
}

engine::Prefab DialogueStage::prefab() {
    return engine::Prefab(ObjectName, buildStage);
}

DramaticDialogueSystem& DialogueStage::create(SceneObject* parent, Sides sides) {
    SceneObject& root = prefab().instantiate(parent);
    auto& host = *root.component<DramaticDialogueSystem>();
    if (sides == Sides::ScreenEdges) {
        for (const auto& ref : host.inSceneSpots) {
            SceneObject* spot = ref.get();
            if (!spot || spot->name() == "center") continue;
            glm::vec3 at = spot->transform().localPosition();
            at.x = at.x < 0.0f ? -ScreenEdgeX : ScreenEdgeX;
            spot->transform().setLocalPosition(at);
        }
    }
    return host;
}

}  // namespace ferlow
