#include "game/level/LevelVehicles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/MeshCache.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/MeshKit.hpp"
#include "game/level/SpecialObjectHolder.hpp"
#include "game/level/ThingAnimator.hpp"

namespace ferlow {

using engine::Color;

namespace {

const Color kTire = Color::rgb(0x2a2a30);
const Color kHub = Color::rgb(0xd5d8de);
const Color kGlassC = Color::rgb(0xbfe6ff);
const Color kLight = Color::rgb(0xfff1a8);

engine::SceneObject& part(const std::string& name, engine::SceneObject& parent,
                          std::shared_ptr<const engine::Mesh> mesh) {
    auto& o = engine::SceneObject::create(name, &parent);
    o.addComponent<engine::MeshRenderer>(std::move(mesh));
    o.transform().setLocalScale(glm::vec3(LevelVehicles::kScale));
    return o;
}

std::shared_ptr<engine::Mesh> carMesh() {
    MeshKit k;
    const Color body = Color::rgb(0x2f80d1);
    k.box({0, 0.1f, 0}, {0.28f, 0.1f, 0.5f}, body);
    k.box({0, 0.19f, -0.03f}, {0.24f, 0.09f, 0.27f}, kGlassC);
    k.box({0, 0.24f, -0.03f}, {0.25f, 0.015f, 0.28f}, body);
    k.box({-0.09f, 0.12f, 0.251f}, {0.05f, 0.03f, 0.01f}, kLight);
    k.box({0.09f, 0.12f, 0.251f}, {0.05f, 0.03f, 0.01f}, kLight);
    k.box({0, 0.1f, -0.251f}, {0.2f, 0.025f, 0.01f}, Color::rgb(0xe04848));
    for (float x : {-0.14f, 0.14f})
        for (float z : {-0.15f, 0.15f}) k.wheel({x, 0.055f, z}, 0.055f, 0.05f, kTire, kHub);
    // A small green leaf on the roof: this car runs on biomethane.
    k.box({0, 0.255f, -0.03f}, {0.08f, 0.01f, 0.05f}, Color::rgb(0x49b85a));
    return k.build();
}

std::shared_ptr<engine::Mesh> truckMesh() {
    MeshKit k;
    const Color cab = Color::rgb(0x2e8b46);
    const Color box = Color::rgb(0x49b85a);
    k.box({0, 0.2f, 0.24f}, {0.3f, 0.24f, 0.16f}, cab);
    k.box({0, 0.26f, 0.321f}, {0.26f, 0.09f, 0.01f}, kGlassC);
    k.box({-0.1f, 0.13f, 0.321f}, {0.05f, 0.03f, 0.01f}, kLight);
    k.box({0.1f, 0.13f, 0.321f}, {0.05f, 0.03f, 0.01f}, kLight);
    k.box({0, 0.09f, -0.02f}, {0.3f, 0.04f, 0.62f}, Color::rgb(0x3b3f46));
    // The open load bed: a floor and low walls, so the cargo shows.
    k.box({0, 0.13f, -0.1f}, {0.32f, 0.04f, 0.42f}, box);
    k.box({-0.155f, 0.2f, -0.1f}, {0.02f, 0.11f, 0.42f}, box);
    k.box({0.155f, 0.2f, -0.1f}, {0.02f, 0.11f, 0.42f}, box);
    k.box({0, 0.2f, -0.31f}, {0.32f, 0.11f, 0.02f}, box);
    k.box({-0.166f, 0.2f, -0.1f}, {0.004f, 0.03f, 0.3f}, Color::rgb(0xf7f2df));
    k.box({0.166f, 0.2f, -0.1f}, {0.004f, 0.03f, 0.3f}, Color::rgb(0xf7f2df));
    for (float x : {-0.15f, 0.15f})
        for (float z : {0.22f, -0.08f, -0.22f}) k.wheel({x, 0.06f, z}, 0.06f, 0.05f, kTire, kHub);
    return k.build();
}

std::shared_ptr<engine::Mesh> tractorMesh() {
    MeshKit k;
    const Color red = Color::rgb(0xd23b2e);
    k.box({0, 0.16f, 0.08f}, {0.2f, 0.12f, 0.3f}, red);        // bonnet
    k.box({0, 0.25f, -0.08f}, {0.24f, 0.2f, 0.18f}, red);      // cab base
    k.box({0, 0.33f, -0.08f}, {0.22f, 0.1f, 0.16f}, kGlassC);  // windows
    k.box({0, 0.39f, -0.08f}, {0.26f, 0.02f, 0.2f}, Color::rgb(0xf2f2f2));
    k.cylinder({0.06f, 0.22f, 0.16f}, 0.015f, 0.14f, Color::rgb(0x555555), 6);  // exhaust
    k.box({0, 0.16f, 0.232f}, {0.12f, 0.06f, 0.01f}, Color::rgb(0x333333));
    k.wheel({-0.15f, 0.11f, -0.1f}, 0.11f, 0.08f, kTire, Color::rgb(0xf2c230));
    k.wheel({0.15f, 0.11f, -0.1f}, 0.11f, 0.08f, kTire, Color::rgb(0xf2c230));
    k.wheel({-0.12f, 0.06f, 0.15f}, 0.06f, 0.05f, kTire, Color::rgb(0xf2c230));
    k.wheel({0.12f, 0.06f, 0.15f}, 0.06f, 0.05f, kTire, Color::rgb(0xf2c230));
    return k.build();
}

std::shared_ptr<engine::Mesh> trailerMesh() {
    MeshKit k;
    const Color wood = Color::rgb(0xa97c50);
    k.box({0, 0.12f, 0}, {0.3f, 0.04f, 0.4f}, wood);
    k.box({-0.145f, 0.17f, 0}, {0.015f, 0.07f, 0.4f}, Color::rgb(0x8a6440));
    k.box({0.145f, 0.17f, 0}, {0.015f, 0.07f, 0.4f}, Color::rgb(0x8a6440));
    // The drawbar reaches forward to the back of whatever pulls the trailer, so the train reads
    // as one, hitched, at the spacing its parts drive at.
    k.box({0, 0.1f, 0.4f}, {0.035f, 0.03f, 0.4f}, Color::rgb(0x555555));
    k.wheel({-0.16f, 0.07f, 0}, 0.07f, 0.05f, kTire, kHub);
    k.wheel({0.16f, 0.07f, 0}, 0.07f, 0.05f, kTire, kHub);
    return k.build();
}

// A trailer waits in the depot until its turn on the route comes, and then rolls out of its
// door onto the route's first point, growing to its size in a moment: it is never seen off the
// road behind the start, nor stacked on the tractor while the tractor sets out.
class TrailerLeadIn : public engine::Component {
public:
    float lead = 0.0f;  // seconds until the trailer's own path starts
    static constexpr float kGrow = 0.2f;

    void onEnable() override {
        elapsed_ = 0.0f;
        transform().setLocalPosition(glm::vec3(0.0f));
        transform().setLocalScale(glm::vec3(0.0f));
    }
    void update() override {
        if (elapsed_ >= lead + kGrow) return;
        elapsed_ = std::min(lead + kGrow, elapsed_ + engine::Time::deltaTime());
        const float grown = std::clamp((elapsed_ - lead) / kGrow, 0.0f, 1.0f);
        transform().setLocalScale(glm::vec3(grown * LevelVehicles::kScale));
    }

private:
    float elapsed_ = 0.0f;
};

engine::SceneObject& vehicleRoot(const std::string& name) {
    auto& root = engine::SceneObject::create(name);
    root.addComponent<ThingAnimator>();
    return root;
}

void finish(engine::SceneObject& root, int layer) {
    // The vehicle's own parts (not its cargo) cast a soft shadow on the road.
    for (const auto& part : root.children())
        if (auto* r = part->component<engine::MeshRenderer>()) r->castsShadow = true;
    root.setLayerRecursively(layer);
    root.setActive(false);
}

// The cargo's two moves: onto the vehicle from the roadside, or off it onto the roadside.
// Each piece fans out a little by its place among the holder's children, so three pieces
// land side by side rather than on top of each other.
void cargoAnimator(engine::SceneObject& root, glm::vec3 side) {
    auto& anim = root.addComponent<engine::Animator>();
    auto spread = [](engine::SceneObject& o, float t, float towards) {
        const float k = std::clamp(t / 0.9f, 0.0f, 1.0f) * towards;
        const float slot = static_cast<float>(static_cast<int>(o.siblingIndex()) % 3) - 1.0f;
        glm::vec3 p = o.transform().localPosition();
        o.transform().setLocalPosition(p + glm::vec3(0, 0, slot * 0.14f * k));
    };
    engine::AnimationClip load;
    load.name = "Load";
    load.length = 0.9f;
    load.keys = {{0.0f, {side + glm::vec3(0, 0.05f, 0), {0, 0, 0}, glm::vec3(0.7f)}},
                 {0.5f, {side * 0.45f + glm::vec3(0, 0.35f, 0), {0, 90, 0}, glm::vec3(0.9f)}},
                 {0.9f, {{0, 0, 0}, {0, 180, 0}, glm::vec3(1.0f)}}};
    load.extra = [spread](engine::SceneObject& o, float t) { spread(o, t, 1.0f); };
    engine::AnimationClip unload;
    unload.name = "Unload";
    unload.length = 0.9f;
    unload.keys = {{0.0f, {{0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f)}},
                   {0.45f, {side * 0.5f + glm::vec3(0, 0.3f, 0), {0, 0, 60}, glm::vec3(1.0f)}},
                   {0.9f, {side + glm::vec3(0, -0.16f, 0), {0, 0, 90}, glm::vec3(1.0f)}}};
    unload.extra = [spread](engine::SceneObject& o, float t) { spread(o, t, 1.0f); };
    anim.addClip(load);
    anim.addClip(unload);
    anim.addTransition("ForwardReverse", true, "Load");
    anim.addTransition("ForwardReverse", false, "Unload");
}

}  // namespace

engine::SceneObject& LevelVehicles::car(int layer) {
    auto& root = vehicleRoot("Car");
    part("Body", root, engine::sharedMesh("vehicle car", carMesh));
    finish(root, layer);
    return root;
}

engine::SceneObject& LevelVehicles::truck(int layer) {
    auto& root = vehicleRoot("Truck");
    auto& body = part("Body", root, engine::sharedMesh("vehicle truck", truckMesh));
    auto& bed = engine::SceneObject::create("Load Bed", &body);
    bed.transform().setLocalPosition({0, 0.15f, -0.1f});
    bed.addComponent<SpecialObjectHolder>().hold = wasteBin(layer);
    finish(root, layer);
    return root;
}

engine::SceneObject& LevelVehicles::tractor(int layer) {
    auto& root = vehicleRoot("Tractor");
    part("Tractor", root, engine::sharedMesh("vehicle tractor", tractorMesh));
    // Trailers wait in the depot until their delay puts them on the road.
    auto trailer = [&root](const std::string& name, int place) -> engine::SceneObject& {
        auto& t = part(name, root, engine::sharedMesh("vehicle trailer", trailerMesh));
        t.addComponent<TrailerLeadIn>().lead = static_cast<float>(place) * ThingAnimator::FOLLOWER_GAP;
        t.transform().setLocalScale(glm::vec3(0.0f));
        return t;
    };
    auto& first = trailer("Trailer 1", 1);
    trailer("Trailer 2", 2);
    auto& bed = engine::SceneObject::create("Load Bed", &first);
    bed.transform().setLocalPosition({0, 0.14f, 0});
    bed.addComponent<SpecialObjectHolder>().hold = hayBale(layer);
    finish(root, layer);
    return root;
}

engine::Prefab LevelVehicles::wasteBin(int layer) {
    return engine::Prefab("Organic Waste", [layer](engine::SceneObject& root) {
        auto mesh = engine::sharedMesh("vehicle bin", [] {
            MeshKit k;
            const Color bin = Color::rgb(0x7a5230);
            k.box({0, 0.06f, 0}, {0.12f, 0.12f, 0.12f}, bin);
            k.box({0, 0.125f, 0}, {0.13f, 0.015f, 0.13f}, Color::rgb(0x8bc34a));
            k.box({0, 0.07f, 0.061f}, {0.06f, 0.04f, 0.004f}, Color::rgb(0xc5e1a5));
            return k.build();
        });
        root.addComponent<engine::MeshRenderer>(mesh);
        cargoAnimator(root, {0.42f, 0, 0});
        root.setLayerRecursively(layer);
    });
}

engine::Prefab LevelVehicles::hayBale(int layer) {
    return engine::Prefab("Hay Bale", [layer](engine::SceneObject& root) {
        auto mesh = engine::sharedMesh("vehicle bale", [] {
            MeshKit k;
            k.tube({-0.07f, 0.07f, 0}, {0.07f, 0.07f, 0}, 0.07f, Color::rgb(0xe8c15a), 10);
            k.tube({-0.072f, 0.07f, 0}, {-0.068f, 0.07f, 0}, 0.05f, Color::rgb(0xc99a35), 10);
            k.tube({0.068f, 0.07f, 0}, {0.072f, 0.07f, 0}, 0.05f, Color::rgb(0xc99a35), 10);
            return k.build();
        });
        root.addComponent<engine::MeshRenderer>(mesh);
        cargoAnimator(root, {0.4f, 0, 0});
        root.setLayerRecursively(layer);
    });
}

engine::Prefab LevelVehicles::pin(int layer) {
    return engine::Prefab("Pin", [layer](engine::SceneObject& root) {
        root.transform().setLocalRotation(LevelBlocks::modelRotation());
        auto mesh = engine::sharedMesh("vehicle pin", [] {
            MeshKit k;
            // A striped marker post with a round yellow head. It starts inside its pipe block
            // and rises one unit, to stand on the block's top: at a corner of the tile, where
            // no pipe, station or gate runs, so it never pokes through them.
            const glm::vec3 corner(-0.3f, 0.0f, -0.3f);
            for (int i = 0; i < 5; ++i)
                k.cylinder(corner + glm::vec3(0, 0.15f * i, 0), 0.055f, 0.15f,
                           (i % 2) ? Color::rgb(0xf7f7f7) : Color::rgb(0xe0443a), 10);
            k.sphere(corner + glm::vec3(0, 0.86f, 0), 0.12f, Color::rgb(0xffcc2e), 6, 12);
            return k.build();
        });
        root.addComponent<engine::MeshRenderer>(mesh);
        root.setLayerRecursively(layer);
    });
}

engine::Prefab LevelVehicles::neonSphere(int layer) {
    return engine::Prefab("Neon Sphere", [layer](engine::SceneObject& root) {
        // A round glow that fades from its centre. Grown to three times this size it still fits
        // in the margin the camera leaves around the board, so the screen edge never cuts it.
        auto& glow = root.addComponent<engine::SpriteRenderer>();
        glow.sprite = engine::Sprite::disc(1.0f);
        glow.size = {0.55f, 0.55f};
        glow.color = Color(0.45f, 0.9f, 1.0f, 0.9f);
        glow.blend = engine::BlendMode::Additive;
        auto& core = engine::SceneObject::create("Core", &root);
        auto& c = core.addComponent<engine::SpriteRenderer>();
        c.sprite = engine::Sprite::disc(1.0f);
        c.size = {0.22f, 0.22f};
        c.color = Color(0.85f, 1.0f, 1.0f, 0.9f);
        c.blend = engine::BlendMode::Additive;
        root.setLayerRecursively(layer);
    });
}

}  // namespace ferlow
