/*
 * Builds the low-poly shapes and the small models that the decorations are put together from.
 * Shapes are shared meshes kept under a text key, while pieces such as trees, houses and cars
 * place those shapes into the kit of the Piece they are given, to be merged into one mesh by
 * whoever owns the kit. What moves, glows or is soft becomes a child object of the Piece's root
 * instead. Models face -z, and a position is the point on the cell where the piece stands:
 * buildings, cars, crops and shadows add the ground height G themselves, plants and rocks don't.
 */
#include "game/level/scenery/DecorationsParts.hpp"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/MeshCache.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace ferlow::decor {

using engine::Mesh;
using engine::SceneObject;

namespace {

// The key must hold every number the shape depends on, since it is all that tells two meshes
// apart. The prefix separates these keys from those of other users of the cache.
MeshPtr cached(const std::string& key, const std::function<MeshPtr()>& make) {
    return engine::sharedMesh("decor " + key, make);
}

// Applied to a point from right to left: scale along the mesh's own axes, then rotation in
// degrees, then the move.
glm::mat4 placed(glm::vec3 pos, glm::vec3 euler, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    if (euler != glm::vec3(0.0f)) m *= glm::mat4_cast(engine::Transform::euler(euler));
    return glm::scale(m, scale);
}

}  // namespace

// ---- shapes -------------------------------------------------------------------------------

MeshPtr boxM(glm::vec3 s) {
    // The result is shared by everyone who asks for this size, so it must not be changed. Copy it
    // first, as the far land does before calling twoTone.
    return cached(fmt::format("box {} {} {}", s.x, s.y, s.z), [&] { return Mesh::box(s); });
}
MeshPtr cylM(float r, float h, int seg) {
    return cached(fmt::format("cyl {} {} {}", r, h, seg), [&] { return Mesh::cylinder(r, h, seg); });
}
MeshPtr coneM(float r, float h, int seg) {
    return cached(fmt::format("cone {} {} {}", r, h, seg), [&] { return Mesh::cone(r, h, seg); });
}
MeshPtr sphereM(float r, int rings, int seg) {
    return cached(fmt::format("sphere {} {} {}", r, rings, seg), [&] { return Mesh::sphere(r, rings, seg); });
}

// Recolours the given mesh in place and returns it, so the caller must own it. Tints are matched
// to triangles by order, one for each.
std::shared_ptr<Mesh> twoTone(std::shared_ptr<Mesh> m, Color top, Color side) {
    m->triangleTints.clear();
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        const glm::vec3 a = m->vertices[m->triangles[t * 3]], b = m->vertices[m->triangles[t * 3 + 1]],
                        c = m->vertices[m->triangles[t * 3 + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // 0.7 is roughly the cosine of 45 degrees: faces tilted less than that from straight up
        // count as top. A triangle without area has no normal and takes the side colour, which
        // avoids dividing by zero.
        m->triangleTints.push_back(len > 0 && n.y / len > 0.7f ? top : side);
    }
    return m;
}

// No underside: nobody looks at a roof from below.
MeshPtr gableRoof(float w, float d, float h) {
    return cached(fmt::format("gable {} {} {}", w, d, h), [&] {
        auto m = std::make_shared<Mesh>();
        const float x = w * 0.5f, z = d * 0.5f;
        // The eaves are at y 0 and the ridge runs along x at height h, so a roof is placed at the
        // top of the walls, not at its own middle.
        m->vertices = {{-x, 0, -z}, {x, 0, -z}, {x, h, 0}, {-x, h, 0}, {-x, 0, z}, {x, 0, z}};
        // The winding makes each normal point outwards; swapping two indices would turn that face
        // inside out.
        m->triangles = {0, 2, 1, 0, 3, 2,   // front slope
                        4, 5, 2, 4, 2, 3,   // back slope
                        0, 4, 3, 1, 2, 5};  // gables
        m->recalculateBounds();
        return MeshPtr(m);
    });
}

MeshPtr pyramidRoof(float w, float d, float h) {
    return cached(fmt::format("pyramid {} {} {}", w, d, h), [&] {
        auto m = std::make_shared<Mesh>();
        const float x = w * 0.5f, z = d * 0.5f;
        m->vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, h, 0}};
        // Four sides meeting at the apex, vertex 4, wound outwards like the gable roof and open
        // below.
        m->triangles = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
        m->recalculateBounds();
        return MeshPtr(m);
    });
}

// w and h are the distances between the centres of the outermost panes, not the size of the
// facade. Three columns over w 0.4 stand at -0.2, 0 and 0.2.
MeshPtr panes(float w, float h, int cols, int rows, float paneW, float paneH, int litEvery, int litFrom) {
    return cached(
        fmt::format("panes {} {} {} {} {} {} {} {}", w, h, cols, rows, paneW, paneH, litEvery, litFrom), [&] {
            auto m = std::make_shared<Mesh>();
            auto pane = Mesh::quad(paneW, paneH);
            int i = 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c, ++i) {
                    // A single column is centred; the formula would divide by zero.
                    const float px =
                        cols == 1 ? 0.0f
                                  : -w * 0.5f + w * static_cast<float>(c) / static_cast<float>(cols - 1);
                    const float py =
                        rows == 1 ? 0.0f
                                  : -h * 0.5f + h * static_cast<float>(r) / static_cast<float>(rows - 1);
                    // Panes count along each row from the bottom one up. A litEvery of 0 leaves
                    // all dark, and litFrom shifts the pattern: with 4 and 1, the first lit pane
                    // is 3.
                    const bool lit = litEvery > 0 && (i + litFrom) % litEvery == 0;
                    // The window colours are stored in the mesh, which is why callers add panes in
                    // white.
                    m->append(*pane, {px, py, 0}, lit ? kWindowLit : kWindow);
                }
            m->recalculateBounds();
            return MeshPtr(m);
        });
}

// ---- pieces -------------------------------------------------------------------------------

void part(Piece& p, const MeshPtr& mesh, Color color, glm::vec3 pos, glm::vec3 euler, glm::vec3 scale) {
    // Without a kit nothing is drawn.
    if (p.kit) p.kit->add(*mesh, placed(pos, euler, scale), color);
}

// An object of its own because emission and glow are set on a renderer and would otherwise apply
// to the whole decoration.
void glowing(Piece& p, const char* name, const MeshPtr& mesh, Color color, glm::vec3 pos, Color emission,
             float glow) {
    SceneObject& o = SceneObject::create(name, &p.root);
    o.transform().setLocalPosition(pos);
    auto& r = o.addComponent<engine::MeshRenderer>(mesh, color);
    r.emission = emission;
    r.glow = glow;
}

void shadow(Piece& p, glm::vec3 at, float sx, float sz, float strength) {
    if (!p.shadows) return;
    SceneObject& o = SceneObject::create("Shadow", &p.root);
    // Lifted slightly off the ground so that the two surfaces don't coincide, and shifted a little
    // towards +x and +z.
    o.transform().setLocalPosition(at + glm::vec3(0.035f, G + 0.004f, 0.035f));
    o.transform().setLocalEulerAngles({90, 0, 0});  // the quad lies on the ground
    auto& sr = o.addComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::disc(0.75f);
    sr.color = Color(0.06f, 0.12f, 0.05f, strength);
    sr.size = {sx, sz};
    sr.billboard = false;
    sr.sortingOrder = Decorations::ORDER_SHADOW;
    sr.isStatic = true;
}

// Offsets are multiplied by s because the scale works around each part's own centre. At scale 1
// the trunk ends at 0.12, the lower cone spans 0.1 to 0.46 and the upper 0.3 to 0.56, so the
// overlaps leave no gaps.
void pine(Piece& p, glm::vec3 at, float s, Color leaf) {
    shadow(p, at, 0.3f * s, 0.3f * s);
    part(p, cylM(0.03f, 0.12f, 5), kTrunk, at + glm::vec3(0, 0.06f * s, 0), {}, glm::vec3(s));
    part(p, coneM(0.15f, 0.36f, 7), leaf, at + glm::vec3(0, (0.1f + 0.18f) * s, 0), {}, glm::vec3(s));
    part(p, coneM(0.11f, 0.26f, 7), leaf, at + glm::vec3(0, (0.3f + 0.13f) * s, 0), {}, glm::vec3(s));
}

void roundTree(Piece& p, glm::vec3 at, float s, Color leaf) {
    shadow(p, at, 0.34f * s, 0.34f * s);
    part(p, cylM(0.028f, 0.2f, 5), kTrunk, at + glm::vec3(0, 0.1f * s, 0), {}, glm::vec3(s));
    part(p, sphereM(0.16f, 4, 7), leaf, at + glm::vec3(0, 0.3f * s, 0), {}, glm::vec3(s));
}

// Flattened and sunk a little below its position, and without a shadow, so it costs no extra
// object.
void bush(Piece& p, glm::vec3 at, float s, Color leaf) {
    part(p, sphereM(0.075f, 4, 7), leaf, at + glm::vec3(0, 0.045f * s, 0), {}, glm::vec3(s, s * 0.8f, s));
}

void rock(Piece& p, glm::vec3 at, float s) {
    part(p, sphereM(0.06f, 3, 6), kRock, at + glm::vec3(0, 0.02f * s, 0), {0, 30, 0},
         glm::vec3(s * 1.2f, s * 0.7f, s));
}

void house(Piece& p, glm::vec3 at, float w, float d, float wallH, float roofH, Color wall, Color roof,
           bool lit) {
    shadow(p, at, w + 0.16f, d + 0.16f, 0.24f);
    part(p, boxM({w, wallH, d}), wall, at + glm::vec3(0, G + wallH * 0.5f, 0));
    part(p, gableRoof(w + 0.07f, d + 0.1f, roofH), roof, at + glm::vec3(0, G + wallH, 0));
    // Two panes in one row, so a spread in height of 0. With litEvery 2 exactly one of them is
    // lit, with 0 neither.
    part(p, panes(w * 0.5f, 0, 2, 1, 0.09f, 0.08f, lit ? 2 : 0), Color::white(),
         at + glm::vec3(0, G + wallH * 0.62f, -d * 0.5f - 0.004f));
    part(p, boxM({0.08f, 0.15f, 0.01f}), kDoor, at + glm::vec3(0, G + 0.075f, -d * 0.5f - 0.006f));
}

// Windows are on the -z face alone. cols and floors must be at least 1, as both are divisors.
void block(Piece& p, glm::vec3 at, glm::vec3 size, Color wall, Color cap, int cols, int floors, int litEvery,
           int litFrom) {
    shadow(p, at, size.x + 0.18f, size.z + 0.18f, 0.26f);
    part(p, boxM(size), wall, at + glm::vec3(0, G + size.y * 0.5f, 0));
    part(p, boxM({size.x + 0.03f, 0.035f, size.z + 0.03f}), cap, at + glm::vec3(0, G + size.y + 0.0175f, 0));
    const float paneW = size.x / static_cast<float>(cols) * 0.55f;
    const float paneH = size.y / static_cast<float>(floors) * 0.5f;
    // The spread is the facade less one bay, which centres each pane in its bay. A width of 0.64
    // with 5 columns gives bays of 0.128, a spread of 0.512 and panes 0.07 wide.
    part(p,
         panes(size.x - size.x / static_cast<float>(cols), size.y - size.y / static_cast<float>(floors), cols,
               floors, paneW, paneH, litEvery, litFrom),
         Color::white(), at + glm::vec3(0, G + size.y * 0.5f, -size.z * 0.5f - 0.004f));
}

void cropField(Piece& p, glm::vec3 at, bool tall, int rows) {
    // Needs at least two rows. Five rows are 0.187 apart and three 0.3745; either way they run
    // from z -0.375 to 0.374, so the field keeps its size.
    const float pitch = 0.749f / static_cast<float>(rows - 1);
    for (int i = 0; i < rows; ++i) {
        const float z = -0.375f + pitch * static_cast<float>(i);
        part(p, boxM({0.86f, 0.012f, 0.1f}), kSoil, at + glm::vec3(0, G + 0.006f, z));
        part(p, boxM({0.82f, tall ? 0.07f : 0.03f, 0.05f}), tall ? kWheat : kSprout,
             at + glm::vec3(0, G + 0.012f + (tall ? 0.035f : 0.015f), z));
    }
}

void car(Piece& p, glm::vec3 at, Color body) {
    shadow(p, at, 0.2f, 0.32f, 0.25f);
    part(p, boxM({0.15f, 0.06f, 0.28f}), body, at + glm::vec3(0, G + 0.05f, 0));
    part(p, boxM({0.13f, 0.055f, 0.14f}), kWallWhite, at + glm::vec3(0, G + 0.105f, 0.015f));
    // The turn about z lays the axles along x, and the wheel's centre is one radius above the
    // ground.
    for (int i = 0; i < 4; ++i)
        part(p, cylM(0.034f, 0.024f, 8), kTyre,
             at + glm::vec3(i % 2 ? 0.075f : -0.075f, G + 0.034f, i < 2 ? 0.085f : -0.085f), {0, 0, 90});
}

void rotor(Piece& p, glm::vec3 hubAt, float blade, float dps) {
    SceneObject& hub = SceneObject::create("Rotor", &p.root);
    hub.transform().setLocalPosition(hubAt);
    hub.transform().setLocalEulerAngles({-90, 0, 0});  // its y axis looks at the camera
    // The speed isn't in the key because it belongs to the animation: rotors with equal blades
    // share a mesh and can still turn at different speeds.
    auto mesh = cached(fmt::format("rotor {}", blade), [&] {
        MeshKit kit;
        Piece parts{hub, &kit};
        part(parts, sphereM(0.035f, 4, 6), kWhite, {0, 0, 0});
        for (int i = 0; i < 3; ++i) {
            // The blades point to 15, 135 and 255 degrees around the hub's y axis.
            const glm::mat4 arm = placed({}, {0, 120.0f * static_cast<float>(i) + 15.0f, 0}, glm::vec3(1.0f));
            // Each blade is first moved out along z, then swung around the hub. Its inner end is
            // at 0.025, inside the hub's radius of 0.035, so no gap shows.
            kit.add(*boxM({0.04f, 0.014f, blade}),
                    arm * placed({0, 0.012f, blade * 0.5f + 0.025f}, {}, glm::vec3(1.0f)), kWhite);
        }
        return MeshPtr(kit.build());
    });
    hub.addComponent<engine::MeshRenderer>(mesh).isAmbient = true;
    auto& anim = hub.addComponent<engine::Animator>();
    anim.addClip(engine::AnimationClip::spin("Spin", dps));
    // Must match the name of the clip added above.
    anim.defaultClip = "Spin";
}

void smoke(Piece& p, glm::vec3 at, Color c, float rate) {
    SceneObject& s = SceneObject::create("Smoke", &p.root);
    s.transform().setLocalPosition(at);
    auto& ps = s.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = rate;
    ps.startSpeed = {0.08f, 0.14f};
    ps.startSize = {0.05f, 0.08f};
    ps.endSizeFactor = 3.0f;
    ps.startLifetime = {1.4f, 2.0f};
    ps.startColor = c.withAlpha(0.7f);
    ps.endColor = c.withAlpha(0.0f);
    ps.spreadAngle = 12;
    ps.maxParticles = 24;
    ps.seed = 11;
    // Comes last so that it runs with the settings above. Two seconds is the longest lifetime, so
    // the plume is already developed when first seen.
    ps.simulate(2.0f);
}

}  // namespace ferlow::decor
