/*
 * Builds block models in three looks from simple solids and a top face coloured cell by cell.
 * buildModel asks the mesh cache for a look and type and hands it the builder to use, which reads
 * the type's connectors as Arms and lays body, top and route from them; curves take their own path
 * around one corner. Shapes are written with y up and the grid's up as +z, and modelRotation turns
 * them into the block's plane. Neon blocks with a mesh also get an inactive child with the lit
 * route and sparks. prototypes sets the layer last.
 */
#include "game/scenes/LevelBlocks.hpp"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshCache.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/core/BlockPrefabs.hpp"
#include "game/core/Connectors.hpp"
#include "game/core/PipeBlock.hpp"
#include "game/scenes/MeshKit.hpp"

namespace ferlow {

using engine::Color;

namespace {

constexpr float T = LevelBlocks::kTileTop;
constexpr float kHalf = 0.47f;     // half the tile's width: a small gap between neighbours
constexpr float kBodyBase = 0.1f;  // the tile's body reaches down to here

// Sides in model axes: up = +z (the grid's row above), right = +x, down = -z, left = -x.
struct Arms {
    bool up = false, right = false, down = false, left = false;
    int count() const { return up + right + down + left; }
    // True where the point lies in the band of an open arm, on that arm's side of the centre. With
    // only up open and halfWidth 0.2, (0.1, 0.3) passes and (0.1, -0.3) fails. The tests against 0
    // are strict, so the exact centre fails for every arm.
    bool any(float x, float z, float halfWidth) const {
        if (up && std::abs(x) < halfWidth && z > 0) return true;
        if (down && std::abs(x) < halfWidth && z < 0) return true;
        if (right && std::abs(z) < halfWidth && x > 0) return true;
        if (left && std::abs(z) < halfWidth && x < 0) return true;
        return false;
    }
};

Arms armsOf(ElementType type) {
    auto m = connectors::shapeAtZero(type);
    return {connectors::has(m, connectors::Up), connectors::has(m, connectors::Right),
            connectors::has(m, connectors::Down), connectors::has(m, connectors::Left)};
}

// Breakpoints from one end to the other, with the end exact. The 1e-4 margin stops rounding from
// adding a point just before it, and the last gap may be short: -0.47 to 0.47 by 0.125 finishes
// with 0.28, 0.405, 0.47. The step must be above zero or the loop never ends.
std::vector<float> steps(float from, float to, float step) {
    std::vector<float> out;
    for (float v = from; v < to - 1e-4f; v += step) out.push_back(v);
    out.push_back(to);
    return out;
}

// Points closer than 1e-4 count as one, which keeps slivers out of the top face.
std::vector<float> merge(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end(), [](float x, float y) { return std::abs(x - y) < 1e-4f; }),
            a.end());
    return a;
}

// The curve of a CURVE block bends around the tile's up-right corner; the top face is cut in
// rings and sectors around that corner so the bend stays round.
void curvedTop(MeshKit& kit, float y, const std::vector<float>& radii, int sectors,
               const std::function<Color(float r, float angle)>& colour) {
    const glm::vec2 corner(kHalf, kHalf);
    for (int s = 0; s < sectors; ++s) {
        float a0 = glm::half_pi<float>() * s / sectors, a1 = glm::half_pi<float>() * (s + 1) / sectors;
        auto limit = [](float a) {
            // Distance from the corner to the far sides of the tile along the ray at angle a.
            float c = std::cos(a), sn = std::sin(a);
            // At 0 degrees the far side is 0.94 away, at 45 degrees 1.33, the far corner of the
            // tile.
            return 2.0f * kHalf / std::max(c, sn);
        };
        auto point = [&](float r, float a) {
            // Cells that reach past the tile are squashed onto its edge, which keeps the outline
            // square. An even number of sectors puts a boundary on the diagonal, without which the
            // far corner would be cut off.
            float rr = std::min(r, limit(a));
            return glm::vec3(corner.x - rr * std::cos(a), y, corner.y - rr * std::sin(a));
        };
        for (size_t i = 0; i + 1 < radii.size(); ++i) {
            float r0 = radii[i], r1 = radii[i + 1];
            // Stops once the ring lies outside along both rays; if only one is passed, the cell
            // still has area. The radii must therefore ascend.
            if (r0 >= std::max(limit(a0), limit(a1))) break;
            // One colour for the cell, sampled at its middle, so each colour border needs a radius
            // of its own.
            Color c = colour((r0 + std::min(r1, 2.0f)) * 0.5f, (a0 + a1) * 0.5f);
            glm::vec3 p0 = point(r0, a0), p1 = point(r0, a1), p2 = point(r1, a1), p3 = point(r1, a0);
            kit.face(p0, p1, p2, p3, c, {0.0f, 1.0f, 0.0f});
        }
    }
}

// ---- roads ------------------------------------------------------------------------------

const Color kGrass = Color::rgb(0xa6d46a);      // a brighter verge than the fields around the board
const Color kGrassDark = Color::rgb(0xf1ead6);  // a pale kerb stone around each tile
const Color kKerb = Color::rgb(0xe2dccd);
const Color kAsphalt = Color::rgb(0x4a5060);
const Color kMark = Color::rgb(0xf7f2df);
const Color kEarth = Color::rgb(0x9a7550);  // the earth under the verge
const Color kStone = Color::rgb(0xa89a82);

constexpr float kRoad = 0.2f;  // half width of the asphalt
constexpr float kKerbW = 0.035f;
constexpr float kMarkW = 0.018f;

bool dash(float along) {
    // Adding 4 keeps fmod out of the negatives on a tile: -0.1 becomes 3.9, remainder 0.15, a gap.
    // Without it each negative position would fall below 0.125 and be painted.
    return std::fmod(along + 4.0f, 0.25f) < 0.125f;
}

// Tested from the middle outwards, each step relying on the ones before: road, kerb, rim, grass.
// The centre square is tested on its own because Arms::any leaves out the point where the arms
// meet.
Color roadColour(const Arms& arms, float x, float z, bool centreMark) {
    bool road = arms.any(x, z, kRoad) || (std::abs(x) < kRoad && std::abs(z) < kRoad && arms.count() > 0);
    if (road) {
        bool straight = (arms.up && arms.down && !arms.left && !arms.right) ||
                        (arms.left && arms.right && !arms.up && !arms.down);
        bool inCentre = std::abs(x) < kRoad && std::abs(z) < kRoad;
        // Without centreMark, a junction or dead end keeps its middle plain; only a straight road
        // carries the dashes through.
        if (inCentre && !straight && !centreMark) return kAsphalt;
        if ((arms.up || arms.down) && std::abs(x) < kMarkW &&
            ((z > 0 && arms.up) || (z < 0 && arms.down) || (straight && inCentre)) && dash(z))
            return kMark;
        if ((arms.left || arms.right) && std::abs(z) < kMarkW &&
            ((x > 0 && arms.right) || (x < 0 && arms.left) || (straight && inCentre)) && dash(x))
            return kMark;
        return kAsphalt;
    }
    // The same shape as the road, wider by the kerb; the road itself has already returned. With
    // only up open, (0, -0.22) falls in the wider square, so the kerb also closes the road's end.
    if (arms.any(x, z, kRoad + kKerbW) ||
        (std::abs(x) < kRoad + kKerbW && std::abs(z) < kRoad + kKerbW && arms.count() > 0))
        return kKerb;
    // A lighter verge near the rim reads as a bevel.
    if (std::abs(x) > kHalf - 0.04f || std::abs(z) > kHalf - 0.04f) return kGrassDark;
    return kGrass;
}

std::vector<float> roadBreaks() {
    // Each width that roadColour tests has its cut here, so that no cell straddles two strips; a
    // new strip there needs new cuts here. The 0.125 steps, as long as one dash, let the marking
    // change colour along its length.
    std::vector<float> b = {-kHalf, -kHalf + 0.04f, -kRoad - kKerbW, -kRoad,        -kMarkW,
                            kMarkW, kRoad,          kRoad + kKerbW,  kHalf - 0.04f, kHalf};
    return merge(b, steps(-kHalf, kHalf, 0.125f));
}

void roadTop(MeshKit& kit, const Arms& arms) {
    auto b = roadBreaks();
    kit.top(b, b, T, [&](float x, float z) { return roadColour(arms, x, z, false); });
}

void roadCurveTop(MeshKit& kit) {
    // The bend: asphalt between radii kHalf - kRoad and kHalf + kRoad around the up-right corner.
    const float mid = kHalf;
    // Ascending, with cuts at the colour limits tested below. The last radius, 1.4, lies beyond
    // the far corner at 1.33, so the whole tile is covered.
    std::vector<float> radii = {0.0f,         0.12f,       mid - kRoad - kKerbW, mid - kRoad, mid - kMarkW,
                                mid + kMarkW, mid + kRoad, mid + kRoad + kKerbW, 0.85f,       1.0f,
                                1.2f,         1.4f};
    // The 12 sectors must match the 12 in the marking test. The angle passed is a sector's middle,
    // so the division gives the sector's number: 0 is painted, 1 is not.
    curvedTop(kit, T, radii, 12, [&](float r, float a) {
        if (std::abs(r - mid) < kMarkW)
            return (int(a / (glm::half_pi<float>() / 12)) % 2 == 0) ? kMark : kAsphalt;
        if (std::abs(r - mid) < kRoad) return kAsphalt;
        if (std::abs(r - mid) < kRoad + kKerbW) return kKerb;
        return kGrass;
    });
}

// Walls from kBodyBase up to top, given as centre and size: a top of 0.3 gives centre 0.2 and
// height 0.2. The top face is laid separately by the callers.
void tileBody(MeshKit& kit, Color colour, float top = T) {
    kit.sides({0, (kBodyBase + top) * 0.5f, 0}, {2 * kHalf, top - kBodyBase, 2 * kHalf}, colour);
}

void flag(MeshKit& kit, glm::vec3 at, Color cloth) {
    kit.cylinder(at, 0.025f, 0.55f, Color::rgb(0xeeeeee), 6);
    kit.box(at + glm::vec3(0.11f, 0.47f, 0), {0.2f, 0.13f, 0.02f}, cloth);
}

// Null for VOID and BLOCK, which makes buildModel add no renderer. Beyond the special cases, types
// differ only through their arms.
std::shared_ptr<engine::Mesh> roadsMesh(ElementType type) {
    MeshKit kit;
    Arms arms = armsOf(type);
    switch (type) {
        case ElementType::VOID:
        case ElementType::BLOCK:
            return nullptr;
        case ElementType::CURVE:
            tileBody(kit, kEarth);
            roadCurveTop(kit);
            break;
        case ElementType::START: {
            tileBody(kit, kStone);
            roadTop(kit, arms);
            // A depot on the left half: the vehicle sets out from here.
            kit.box({-0.26f, T + 0.16f, 0.0f}, {0.34f, 0.32f, 0.62f}, Color::rgb(0xf0e6d2));
            kit.box({-0.26f, T + 0.36f, 0.0f}, {0.4f, 0.08f, 0.7f}, Color::rgb(0x3f8f5a));
            kit.box({-0.085f, T + 0.11f, 0.0f}, {0.01f, 0.2f, 0.26f}, Color::rgb(0x5b6270));
            flag(kit, {-0.36f, T + 0.4f, 0.24f}, Color::rgb(0x3fae5a));
            break;
        }
        case ElementType::END: {
            tileBody(kit, kStone);
            // The pad that follows runs from z -0.2 to 0.2, the asphalt's full width, in four rows
            // of 0.1; a change of kRoad has to be followed there.
            roadTop(kit, arms);
            // A finish pad with a chequered line and a flag.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 2; ++j)
                    kit.box({0.02f + j * 0.05f, T + 0.006f, -0.15f + i * 0.1f}, {0.05f, 0.012f, 0.1f},
                            ((i + j) % 2) ? Color::rgb(0x222222) : Color::rgb(0xfafafa));
            flag(kit, {0.3f, T, 0.3f}, Color::rgb(0xf26b3a));
            kit.cone({0.3f, T, -0.3f}, 0.06f, 0.16f, Color::rgb(0xff8a3d), 8);
            break;
        }
        default:
            tileBody(kit, kEarth);
            roadTop(kit, arms);
            break;
    }
    return kit.build();
}

// ---- pipes ------------------------------------------------------------------------------

const Color kPlate = Color::rgb(0x7c8896);
const Color kPlateRim = Color::rgb(0x66717e);
const Color kPlateBody = Color::rgb(0x4d5663);
const Color kPipe = Color::rgb(0xf2c230);
const Color kFlange = Color::rgb(0x59616d);
constexpr float kPipeR = 0.11f;
constexpr float kPipeY = T + 0.12f;

void plateTop(MeshKit& kit) {
    auto b = merge({-kHalf, -kHalf + 0.05f, kHalf - 0.05f, kHalf}, steps(-kHalf, kHalf, 0.16f));
    kit.top(b, b, T, [](float x, float z) {
        if (std::abs(x) > kHalf - 0.05f || std::abs(z) > kHalf - 0.05f) return kPlateRim;
        return kPlate;
    });
    // Rivets in the corners.
    for (int i = 0; i < 4; ++i) {
        float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        kit.box({sx * (kHalf - 0.09f), T + 0.01f, sz * (kHalf - 0.09f)}, {0.05f, 0.02f, 0.05f}, kPlateRim);
    }
}

void flange(MeshKit& kit, glm::vec3 at, glm::vec3 dir) {
    const float side = kPipeR * 2.7f;
    // Thin along the pipe and square across it; only directions along x or z are told apart.
    glm::vec3 size = std::abs(dir.x) > 0.5f ? glm::vec3(0.05f, side, side) : glm::vec3(side, side, 0.05f);
    kit.box(at, size, kFlange);
}

void pipeArm(MeshKit& kit, glm::vec3 dir, float from = 0.0f) {
    // The pipe ends inside its flange, which hides the open end.
    glm::vec3 a = glm::vec3(0, kPipeY, 0) + dir * from, b = glm::vec3(0, kPipeY, 0) + dir * (kHalf - 0.035f);
    // The arm ends 0.435 from the centre; the flange there is 0.05 thick and so reaches 0.46, just
    // short of the tile's edge at 0.47.
    kit.tube(a, b, kPipeR, kPipe, 10, false);
    // A square flange where the pipe meets the next block, and a support under it.
    flange(kit, b, dir);
    glm::vec3 foot = glm::vec3(0, T, 0) + dir * (kHalf * 0.55f);
    kit.box(foot + glm::vec3(0, 0.03f, 0), {0.1f, 0.06f, 0.1f}, kFlange);
}

std::shared_ptr<engine::Mesh> pipesMesh(ElementType type) {
    MeshKit kit;
    Arms arms = armsOf(type);
    if (type == ElementType::VOID || type == ElementType::BLOCK) return nullptr;
    tileBody(kit, kPlateBody);
    plateTop(kit);
    if (type == ElementType::CURVE) {
        // A bend of short straight pieces around the up-right corner.
        const glm::vec3 corner(kHalf, kPipeY, kHalf);
        const int n = 8;
        for (int i = 0; i < n; ++i) {
            float a0 = glm::half_pi<float>() * i / n, a1 = glm::half_pi<float>() * (i + 1) / n;
            // Angle 0 is the middle of the up edge and 90 degrees the middle of the right edge, so
            // the bend lines up with the straight arms of neighbours.
            glm::vec3 p0 = corner - kHalf * glm::vec3(std::cos(a0), 0, std::sin(a0));
            glm::vec3 p1 = corner - kHalf * glm::vec3(std::cos(a1), 0, std::sin(a1));
            kit.tube(p0, p1, kPipeR, kPipe, 10, false);
        }
        flange(kit, {kHalf - 0.035f, kPipeY, 0}, {1, 0, 0});
        flange(kit, {0, kPipeY, kHalf - 0.035f}, {0, 0, 1});
        return kit.build();
    }
    // A lone arm (start, end) starts inside the tank or cabinet that stands at the middle.
    const float from = arms.count() == 1 ? 0.12f : 0.0f;
    if (arms.up) pipeArm(kit, {0, 0, 1}, from);
    if (arms.down) pipeArm(kit, {0, 0, -1}, from);
    if (arms.right) pipeArm(kit, {1, 0, 0}, from);
    if (arms.left) pipeArm(kit, {-1, 0, 0}, from);
    if (type == ElementType::T_JUNCTION || type == ElementType::CROSS)
        kit.box({0, kPipeY, 0}, {0.3f, 0.3f, 0.3f}, kFlange);
    if (type == ElementType::START) {
        // The digester: a green tank with a dome, where the biomethane comes from.
        kit.cylinder({-0.1f, T, 0}, 0.27f, 0.36f, Color::rgb(0x5e9e4f), 14);
        // Centred on the tank's top with the tank's radius, so only the upper half shows as a
        // dome.
        kit.sphere({-0.1f, T + 0.36f, 0}, 0.27f, Color::rgb(0x7bbf63), 5, 14);
        kit.box({0.17f, kPipeY, 0}, {0.1f, 0.26f, 0.26f}, kFlange);
    }
    if (type == ElementType::END) {
        // The delivery point: a blue gas cabinet with a meter.
        kit.box({0.12f, T + 0.22f, 0}, {0.32f, 0.44f, 0.4f}, Color::rgb(0x3a6fb5));
        kit.box({0.12f, T + 0.46f, 0}, {0.36f, 0.04f, 0.44f}, Color::rgb(0x2b548c));
        kit.box({0.12f, T + 0.28f, -0.205f}, {0.16f, 0.12f, 0.01f}, Color::rgb(0xf4f4f4));
        kit.box({-0.08f, kPipeY, 0}, {0.08f, 0.26f, 0.26f}, kFlange);
    }
    return kit.build();
}

// ---- neon -------------------------------------------------------------------------------

const Color kGlass = Color::rgb(0x323a72);
const Color kGlassRim = Color::rgb(0x5a67c8);
const Color kGlassBody = Color::rgb(0x1c2044);
const Color kTubeOff = Color::rgb(0x7767c9);
const Color kTubeOn = Color::rgb(0x7ff3ff);
const Color kTubeGlow = Color(0.25f, 0.85f, 1.0f);
constexpr float kTubeR = 0.05f;
constexpr float kTubeY = T + 0.06f;

void glassTop(MeshKit& kit) {
    auto b = merge({-kHalf, -kHalf + 0.035f, kHalf - 0.035f, kHalf}, steps(-kHalf, kHalf, 0.16f));
    kit.top(b, b, T, [](float x, float z) {
        if (std::abs(x) > kHalf - 0.035f || std::abs(z) > kHalf - 0.035f) return kGlassRim;
        return kGlass;
    });
}

// The tube route of a neon block, at the given colour (dim, or lit).
void neonTubes(MeshKit& kit, ElementType type, Color colour) {
    // Both the dim and the lit mesh take their route from here, so a change moves the two
    // together.
    Arms arms = armsOf(type);
    if (type == ElementType::CURVE) {
        const glm::vec3 corner(kHalf, kTubeY, kHalf);
        const int n = 8;
        for (int i = 0; i < n; ++i) {
            float a0 = glm::half_pi<float>() * i / n, a1 = glm::half_pi<float>() * (i + 1) / n;
            kit.tube(corner - kHalf * glm::vec3(std::cos(a0), 0, std::sin(a0)),
                     corner - kHalf * glm::vec3(std::cos(a1), 0, std::sin(a1)), kTubeR, colour, 6);
        }
        return;
    }
    const glm::vec3 c(0, kTubeY, 0);
    if (arms.up) kit.tube(c, c + glm::vec3(0, 0, kHalf), kTubeR, colour, 6);
    if (arms.down) kit.tube(c, c - glm::vec3(0, 0, kHalf), kTubeR, colour, 6);
    if (arms.right) kit.tube(c, c + glm::vec3(kHalf, 0, 0), kTubeR, colour, 6);
    if (arms.left) kit.tube(c, c - glm::vec3(kHalf, 0, 0), kTubeR, colour, 6);
    if (arms.count() > 2) kit.sphere(c, kTubeR * 1.8f, colour, 4, 8);
}

std::shared_ptr<engine::Mesh> neonMesh(ElementType type) {
    MeshKit kit;
    if (type == ElementType::VOID || type == ElementType::BLOCK) return nullptr;
    tileBody(kit, kGlassBody);
    glassTop(kit);
    neonTubes(kit, type, kTubeOff);
    if (type == ElementType::START) {
        // The power source: a battery with a bright cap.
        kit.cylinder({-0.14f, T, 0}, 0.17f, 0.42f, Color::rgb(0x2f3a6b), 12);
        kit.cylinder({-0.14f, T + 0.42f, 0}, 0.08f, 0.06f, Color::rgb(0xffd54a), 10);
        kit.box({-0.14f, T + 0.25f, -0.17f}, {0.1f, 0.1f, 0.01f}, Color::rgb(0xffd54a));
    }
    if (type == ElementType::END) {
        // The lamp that the route lights: a post with a round shade.
        kit.cylinder({0.16f, T, 0}, 0.035f, 0.4f, Color::rgb(0x9aa3c9), 8);
        kit.sphere({0.16f, T + 0.46f, 0}, 0.11f, Color::rgb(0xdfe6ff), 5, 10);
    }
    return kit.build();
}

std::shared_ptr<engine::Mesh> neonLitMesh(ElementType type) {
    MeshKit kit;
    neonTubes(kit, type, kTubeOn);
    // Radius 0.12 against 0.11 in neonMesh, so the lit shade encloses the dim one.
    if (type == ElementType::END) kit.sphere({0.16f, T + 0.46f, 0}, 0.12f, Color::rgb(0xfff6c2), 5, 10);
    // A type without arms yields no vertices and so null rather than an empty mesh.
    return kit.mesh().vertices.empty() ? nullptr : kit.build();
}

void addSparks(engine::SceneObject& lit) {
    auto& ps = lit.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 14;
    ps.startLifetime = {0.5f, 0.9f};
    ps.startSpeed = {0.15f, 0.4f};
    ps.startSize = {0.05f, 0.11f};
    ps.startColor = Color(0.7f, 0.97f, 1.0f, 1.0f);
    ps.endColor = Color(0.5f, 0.4f, 1.0f, 0.0f);
    ps.direction = {0, 1, 0};
    ps.spreadAngle = 50;
    ps.shapeRadius = 0.3f;
    ps.blend = engine::BlendMode::Additive;
    // At 14 a second and 0.9 seconds at most, about 13 sparks live at once, well under the limit.
    ps.maxParticles = 40;
}

}  // namespace

std::vector<Element> LevelBlocks::prototypes(LevelLook look, int layer) {
    return BlockPrefabs::prototypes([look, layer](ElementType t, engine::SceneObject& block) {
        // The model comes first, because the layer is set on the children that exist by then.
        buildModel(look, t, block);
        block.setLayerRecursively(layer);
    });
}

glm::quat LevelBlocks::modelRotation() {
    // Minus 90 degrees about x takes the model's +z to the block's +y, and the model's top, +y, to
    // the block's -z.
    return engine::Transform::euler({-90.0f, 0.0f, 0.0f});
}

engine::SceneObject& LevelBlocks::buildModel(LevelLook look, ElementType type, engine::SceneObject& block) {
    auto& model = engine::SceneObject::create("Model", &block);
    model.transform().setLocalRotation(modelRotation());
    // Unique while type values stay below 16: look 1 with type 3 gives 19, but a type 16 of look 0
    // would clash with type 0 of look 1.
    const int key = static_cast<int>(look) * 16 + static_cast<int>(type);
    std::shared_ptr<const engine::Mesh> mesh;
    switch (look) {
        case LevelLook::Roads:
            mesh = engine::sharedMesh("block " + std::to_string(key), [type] { return roadsMesh(type); });
            break;
        case LevelLook::Pipes:
            mesh = engine::sharedMesh("block " + std::to_string(key), [type] { return pipesMesh(type); });
            break;
        case LevelLook::Neon:
            mesh = engine::sharedMesh("block " + std::to_string(key), [type] { return neonMesh(type); });
            break;
    }
    // The mesh stays null for VOID and BLOCK; the model object is still created and returned, only
    // bare.
    if (mesh) model.addComponent<engine::MeshRenderer>(mesh);
    if (look == LevelLook::Neon && mesh) {
        // The offset of 100 keeps the lit mesh apart from the body in the cache: key 35 becomes
        // 135.
        auto lit =
            engine::sharedMesh("block " + std::to_string(100 + key), [type] { return neonLitMesh(type); });
        auto& part = engine::SceneObject::create(LIT_PART, &model);
        auto& r = part.addComponent<engine::MeshRenderer>(lit);
        r.emission = kTubeGlow.scaled(0.55f);
        addSparks(part);
        // Created switched off; nothing here turns it on.
        part.setActive(false);
        if (type == ElementType::START || type == ElementType::END) {
            auto& anchor = engine::SceneObject::create("SphereAnchor", &model);
            anchor.setTag(NEON_SPHERE_TAG);
            // These x values repeat the positions of the battery and the lamp post in neonMesh and
            // have to move with them.
            anchor.transform().setLocalPosition(
                {type == ElementType::START ? -0.14f : 0.16f, T + 0.3f, 0.0f});
        }
    }
    return model;
}

}  // namespace ferlow
