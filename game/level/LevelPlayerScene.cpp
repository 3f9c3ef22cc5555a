/*
 * Assembles the level scene in code: two cameras, a light, the controller object, three level
 * objects, the weather, the interface and the dialogue stage. build() is the entry point and the
 * helpers above it make the repeated pieces. References travel in view structs: helpers fill part
 * of a view, build() adds the rest, and setView takes the finished struct by move, so later
 * additions would be lost. Levels, weather and the dialogue stage start inactive, and the gestures
 * start disabled. Layers decide which camera draws an object, so the recursive layer calls come
 * after the children are attached.
 */
#include "game/level/LevelPlayerScene.hpp"

#include <utility>

#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/level/BlockSwapper.hpp"
#include "game/level/BoardCursor.hpp"
#include "game/level/BoardTray.hpp"
#include "game/level/DialogueFraming.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelHud.hpp"
#include "game/level/LevelVehicles.hpp"
#include "game/level/ParticlePrewarm.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/level/RainStreaks.hpp"
#include "game/level/RotoClick.hpp"
#include "game/level/RouteFlow.hpp"
#include "game/level/SequencedLevelPlayer.hpp"
#include "game/level/SnowCover.hpp"
#include "game/level/TourSpotlight.hpp"
#include "game/level/scenery/Decorations.hpp"

namespace ferlow {

using engine::Color;

namespace {

constexpr int kLayer = LevelPlayerScene::LevelLayer;
static_assert(kLayer != Decorations::LAYER, "the two cameras must not draw the same objects");

// Steps back from LookAt along the view direction. At 60 degrees down the forward vector is about
// (0, -0.87, 0.5), so going back 30 units from (0, 0.5, 0) gives roughly (0, 26.5, -15).
glm::vec3 cameraPosition() {
    const glm::quat r = engine::Transform::euler({LevelPlayerScene::CameraPitch, 0.0f, 0.0f});
    return LevelPlayerScene::LookAt - (r * glm::vec3(0, 0, 1)) * LevelPlayerScene::CameraDistance;
}

// Both cameras share one pose, size and clip range, so the board and the land around it line up on
// screen. The projection is orthographic: CameraDistance does not change how large things look,
// but it must keep the scene between the clip planes, and 30 lies well inside 0.3 to 200. The
// depth sets the drawing order, lower first.
engine::Camera& camera(const std::string& name, float depth) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setRotation(engine::Transform::euler({LevelPlayerScene::CameraPitch, 0.0f, 0.0f}));
    o.transform().setPosition(cameraPosition());
    auto& c = o.addComponent<engine::Camera>();
    c.orthographic = true;
    c.orthographicSize = 5.0f;
    c.nearClipPlane = 0.3f;
    c.farClipPlane = 200.0f;
    c.depth = depth;
    return c;
}

// One level object: the runtime, its move inputs (off), the box the camera frames and the
// strip's placeholder below the grid. Its view gets the cameras, the controller, the prototypes
// and those two objects; the caller adds what the closing sequence drives and hands it over.
SequencedLevelPlayer& levelObject(const std::string& name, LevelLook look, engine::Camera& game,
                                  engine::Camera& scenery, GameController& controller,
                                  LevelPlayer::View& view) {
    auto& o = engine::SceneObject::create(name);
    // The grid's plane is the object's x-y plane; turned flat, its rows run away from the camera.
    o.transform().setLocalRotation(engine::Transform::euler({90.0f, 0.0f, 0.0f}));
    auto& player = o.addComponent<SequencedLevelPlayer>();
    // The view belongs to the caller and is filled through the reference; the player receives it
    // when the caller passes it to setView.
    view.cameraGame = &game;
    view.cameraScenery = &scenery;
    view.controller = &controller;
    view.prototypes = LevelBlocks::prototypes(look, kLayer);
    o.addComponent<RotoClick>().setEnabled(false);
    o.addComponent<BlockSwapper>().setEnabled(false);

    auto& box = engine::SceneObject::create("Bounding Box", &o);
    // Halfway up the tiles, which stand towards the object's -z.
    box.transform().setLocalPosition({0.0f, 0.0f, -LevelBlocks::kTileTop * 0.5f});
    // Alpha zero keeps this unit box out of sight.
    box.addComponent<engine::MeshRenderer>(engine::Mesh::box(glm::vec3(1.0f)), Color(1, 1, 1, 0));
    view.boundingbox = box;

    auto& strip = engine::SceneObject::create("Block Strip", &o);
    // After the quarter turn the object's y axis runs along the world's z, which is why STRIP_Z
    // goes into the y slot.
    strip.transform().setLocalPosition({0.0f, BoardTray::STRIP_Z, 0.0f});
    view.blockStripPlaceholder = strip;

    // Runs after the box and the strip are attached, so both land on the game camera's layer.
    // Vehicles are separate root objects and get the layer through their own argument.
    o.setLayerRecursively(kLayer);
    o.setActive(false);
    return player;
}

engine::ParticleSystem& weatherParticles(engine::SceneObject& parent, const std::string& name,
                                         glm::vec3 position) {
    auto& o = engine::SceneObject::create(name, &parent);
    o.transform().setLocalPosition(position);
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.seed = 11;
    return ps;
}

engine::SceneObject& weather(const std::string& name) {
    auto& o = engine::SceneObject::create(name);
    o.addComponent<ParticlePrewarm>();
    return o;
}

void buildWeather(GameController::View& view, engine::Camera& game) {
    {
        auto& rain = weather("Weather Rain");
        auto& drops = engine::SceneObject::create("Drops", &rain);
        drops.transform().setLocalPosition({0.0f, 3.0f, 0.0f});
        drops.addComponent<RainStreaks>();
        view.weatherRain = rain;
    }
    {
        auto& snow = weather("Weather Snow");
        auto& ps = weatherParticles(snow, "Flakes", {0.0f, 6.0f, 1.0f});
        // At 60 flakes a second living 6 to 7.5 seconds, some 400 would be in the air, so the cap
        // of 350 below sets the density. Speed times lifetime gives a fall of 4.2 to 7.5 units
        // from the emitter at height 6.
        ps.rateOverTime = 60;
        ps.startLifetime = {6.0f, 7.5f};
        ps.startSpeed = {0.7f, 1.0f};
        ps.direction = {0.0f, -1.0f, 0.0f};
        ps.spreadAngle = 25;
        ps.shapeRadius = 7;
        ps.startSize = {0.13f, 0.22f};
        ps.endSizeFactor = 0.8f;
        ps.startColor = Color(1, 1, 1, 0.95f);
        ps.endColor = Color(1, 1, 1, 0.6f);
        ps.maxParticles = 350;
        snow.addComponent<SnowCover>();
        view.weatherSnow = snow;
    }
    {
        // Sunlight from the top left: a warm glow whose centre lies just beyond the screen's
        // corner at the play zoom and a few soft shafts fanning from it across the land. It
        // rides with the camera, so panning never leaves the sun behind.
        auto& sun = weather("Weather Sun");
        // From here on the positions are relative to the camera: x to the right, y up, z into the
        // picture.
        sun.setParent(&game.object(), false);
        auto& rays = engine::SceneObject::create("Sun", &sun);
        // Ten units ahead of the camera is far nearer than the board at 30, so the additive glow
        // lies over the board.
        rays.transform().setLocalPosition({-2.6f, 4.4f, 10.0f});
        auto& glow = rays.addComponent<engine::SpriteRenderer>();
        glow.sprite = engine::Sprite::disc(1.0f);
        glow.size = {4.5f, 4.5f};
        glow.color = Color(1.0f, 0.85f, 0.5f, 0.55f);
        glow.blend = engine::BlendMode::Additive;
        const float angles[] = {28.0f, 38.0f, 47.0f, 58.0f};
        const float widths[] = {0.45f, 0.25f, 0.6f, 0.3f};
        // The count must match both arrays. Each shaft is centred on the glow, so half of its 18
        // units points down and right into the picture: at 28 degrees that end lies about 4.2
        // right of and 7.9 below the centre.
        for (int i = 0; i < 4; ++i) {
            auto& shaft = engine::SceneObject::create("Shaft", &rays);
            shaft.transform().setLocalRotation(engine::Transform::euler({0.0f, 0.0f, angles[i]}));
            auto& beam = shaft.addComponent<engine::SpriteRenderer>();
            beam.sprite = engine::Sprite::disc(1.0f);
            // A billboard would turn to face the camera by itself; the shaft has to keep the angle
            // set on its transform.
            beam.billboard = false;
            beam.size = {widths[i], 18.0f};
            beam.color = Color(1.0f, 0.9f, 0.62f, 0.2f);
            beam.blend = engine::BlendMode::Additive;
        }
        view.weatherSun = sun;
    }
    {
        auto& wind = weather("Weather Wind");
        auto& ps = weatherParticles(wind, "Leaves", {-6.0f, 2.0f, 0.0f});
        // Leaves start 6 units to the left and travel 8.75 to 15.75 units before they expire,
        // enough to cross the middle of the board. Twelve a second for at most 4.5 seconds keeps
        // about 54 alive.
        ps.rateOverTime = 12;
        ps.startLifetime = {3.5f, 4.5f};
        ps.startSpeed = {2.5f, 3.5f};
        ps.direction = {1.0f, 0.1f, 0.0f};
        ps.spreadAngle = 18;
        ps.shapeRadius = 4;
        ps.startSize = {0.08f, 0.13f};
        ps.startSpin = {-180.0f, 180.0f};
        ps.gravity = {0.0f, -0.25f, 0.0f};
        ps.startColor = Color::rgb(0x9ccc65);
        ps.endColor = Color(0.95f, 0.7f, 0.3f, 0.0f);
        view.weatherWind = wind;
    }
    // Comes last because the layer must also reach the drops, flakes, shafts and leaves made
    // above. The sun needs it too: being a child of the camera does not put it on the layer the
    // camera draws.
    for (auto* w :
         {view.weatherRain.get(), view.weatherSnow.get(), view.weatherSun.get(), view.weatherWind.get()}) {
        w->setLayerRecursively(kLayer);
        w->setActive(false);
    }
}

// The closed box the camera may pan inside, around its starting place, wound outwards.
std::shared_ptr<engine::Mesh> panVolume() {
    // PanRange is the reach to either side, so the box is twice as large: 9 by 9 by 4 units,
    // aligned to the world's axes and not to the tilted view.
    auto box = engine::Mesh::box(LevelPlayerScene::PanRange * 2.0f);
    for (auto& v : box->vertices) v += cameraPosition();
    // The vertices were moved one by one, so the stored bounds would still describe a box around
    // the origin.
    box->recalculateBounds();
    return box;
}

}  // namespace

void LevelPlayerScene::build() {
    engine::Camera& scenery = camera("Scenery Camera", 0.0f);
    scenery.backgroundColor = Color::rgb(0x9fd3ea);
    // Leaves out layers 9 and 10. The carried block's layer is therefore drawn by neither this
    // camera nor the game camera as they are set up here.
    scenery.cullingMask = ~(1u << kLayer | 1u << LevelPlayerScene::CarriedLayer);
    engine::Camera& game = camera("Game Camera", 1.0f);
    game.object().setTag("MainCamera");
    // Drawn second, over the scenery: the colours already on screen stay, while the cleared depth
    // keeps the scenery from hiding blocks.
    game.clearFlags = engine::CameraClear::DepthOnly;
    game.cullingMask = 1u << kLayer;

    auto& sun = engine::SceneObject::create("Light");
    sun.transform().setRotation(engine::Transform::euler({52.0f, -35.0f, 0.0f}));
    auto& light = sun.addComponent<engine::Light>();
    light.color = Color::rgb(0xfff4e0);
    light.ambient = 0.42f;

    // The controller has to exist before the levels and the interface, which are handed a
    // reference to it.
    auto& controllerObject = engine::SceneObject::create(GameController::OBJECT_NAME);
    auto& gc = controllerObject.addComponent<GameController>();
    // Gathers references through the rest of the function until it is moved into the controller.
    GameController::View view;
    auto& gestures = controllerObject.addComponent<PinchZoomPan>();
    controllerObject.addComponent<BoardCursor>();
    gestures.cameraGame = &game;
    gestures.cameraScenery = &scenery;
    gestures.boundingMesh = panVolume();
    gestures.setEnabled(false);
    view.tutorialRoads = "Tutorials/tutorial_roads";
    view.tutorialPipes = "Tutorials/tutorial_pipes";
    view.tutorialNeon = "Tutorials/tutorial_neon";

    LevelPlayer::View roadsView, pipesView, neonView;
    auto& roads = levelObject("Level Roads", LevelLook::Roads, game, scenery, gc, roadsView);
    roadsView.thing1 = LevelVehicles::car(kLayer);
    roadsView.thing2 = LevelVehicles::truck(kLayer);
    roadsView.thing3 = LevelVehicles::tractor(kLayer);
    // The three vehicles must be in the view before this call, because the move gives its contents
    // away.
    roads.setView(std::move(roadsView));
    auto& pipes = levelObject("Level Pipes", LevelLook::Pipes, game, scenery, gc, pipesView);
    pipesView.newThingPrototype = LevelVehicles::pin(kLayer);
    pipes.setView(std::move(pipesView));
    pipes.object().addComponent<RouteFlow>();
    auto& neon = levelObject("Level Neon", LevelLook::Neon, game, scenery, gc, neonView);
    neonView.newThingPrototype = LevelVehicles::neonSphere(kLayer);
    neon.setView(std::move(neonView));
    view.levelRoads = roads.object();
    view.levelPipes = pipes.object();
    view.levelNeon = neon.object();

    buildWeather(view, game);
    LevelHud::buildHud(gc, view);
    LevelHud::buildBanner(gc, view);
    LevelHud::buildResult(gc, view);
    LevelHud::buildLoader(view);
    LevelHud::buildPopupContainer(view);

    DramaticDialogueSystem& stage = DialogueStage::create();
    stage.object().setActive(false);
    view.dramaticDialogueController = stage.object();
    // The last use of the view: the levels, weather, interface and dialogue stage have been
    // entered by now.
    gc.setView(std::move(view));
    // The actors stand small at the text box's ends; the board moves into the room above their
    // heads while they talk, so they never stand over it.
    controllerObject.addComponent<DialogueFraming>().actorsTop = DialogueStage::ActorsTop;
    TourSpotlight& spotlight = TourSpotlight::build(gc);
    // The callback holds a Ref and tests it on each call, so a highlight that arrives once the
    // spotlight is gone does nothing.
    stage.onHighlight = [spot = engine::Ref<TourSpotlight>(&spotlight)](const std::string& part) {
        if (spot) spot->show(part);
    };
}

}  // namespace ferlow
