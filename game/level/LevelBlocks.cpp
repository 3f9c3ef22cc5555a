#include "game/level/LevelBlocks.hpp"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/MeshCache.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/level/BlockPrefabs.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/MeshKit.hpp"
#include "game/level/PipeBlock.hpp"
#include "game/level/RouteGlow.hpp"
#include "game/puzzle/Connectors.hpp"

namespace ferlow {

using engine::Color;

namespace {

constexpr float T = LevelBlocks::kTileTop;
// Half the tile's width: the tray's floor shows between neighbours as a groove a tenth of a
// cell wide, so each block reads as a cell of its own.
constexpr float kHalf = 0.45f;
constexpr float kBodyBase = LevelBlocks::kTileBase;  // the tile's body reaches down to here

// Sides in model axes: up = +z (the grid's row above), right = +x, down = -z, left = -x.
struct Arms {
    bool up = false, right = false, down = false, left = false;
    int count() const { return up + right + down + left; }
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

std::vector<float> steps(float from, float to, float step) {
    std::vector<float> out;
    for (float v = from; v < to - 1e-4f; v += step) out.push_back(v);
    out.push_back(to);
    return out;
}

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
            return 2.0f * kHalf / std::max(c, sn);
        };
        auto point = [&](float r, float a) {
            float rr = std::min(r, limit(a));
            return glm::vec3(corner.x - rr * std::cos(a), y, corner.y - rr * std::sin(a));
        };
        for (size_t i = 0; i + 1 < radii.size(); ++i) {
            float r0 = radii[i], r1 = radii[i + 1];
            if (r0 >= std::max(limit(a0), limit(a1))) break;
            Color c = colour((r0 + std::min(r1, 2.0f)) * 0.5f, (a0 + a1) * 0.5f);
            glm::vec3 p0 = point(r0, a0), p1 = point(r0, a1), p2 = point(r1, a1), p3 = point(r1, a0);
            kit.face(p0, p1, p2, p3, c, {0.0f, 1.0f, 0.0f});
        }
    }
}

// A quarter bend around the tile's up-right corner at height y, in short straight pieces:
// with balls at the joints (open pieces whose outer sides would crack apart) or with capped
// pieces.
void bend(MeshKit& kit, float y, float radius, Color colour, int sides, bool balls) {
    const glm::vec3 corner(kHalf, y, kHalf);
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const float a0 = glm::half_pi<float>() * i / n, a1 = glm::half_pi<float>() * (i + 1) / n;
        const glm::vec3 p0 = corner - kHalf * glm::vec3(std::cos(a0), 0, std::sin(a0));
        const glm::vec3 p1 = corner - kHalf * glm::vec3(std::cos(a1), 0, std::sin(a1));
        kit.tube(p0, p1, radius, colour, sides, !balls);
        if (balls && i > 0) kit.sphere(p0, radius, colour, 4, sides);
    }
}

// ---- the cells every kind shares ----------------------------------------------------------

const Color kStartGreen = Color::rgb(0x22b35e);
const Color kGoalOrange = Color::rgb(0xff7a1f);
const Color kConcrete = Color::rgb(0xb9b6ae);
const Color kHazardYellow = Color::rgb(0xf5c400);
const Color kHazardBlack = Color::rgb(0x2b2b2b);

void tileBody(MeshKit& kit, Color colour, float top = T) {
    kit.sides({0, (kBodyBase + top) * 0.5f, 0}, {2 * kHalf, top - kBodyBase, 2 * kHalf}, colour);
}

// A tile's top at height y in two colours: a rim `width` wide along its edges, `inside` within.
void rimmedTop(MeshKit& kit, float y, float width, Color rim, Color inside) {
    const float inner = kHalf - width;
    const std::vector<float> b = {-kHalf, -inner, inner, kHalf};
    kit.top(b, b, y,
            [=](float x, float z) { return std::abs(x) > inner || std::abs(z) > inner ? rim : inside; });
}

// A coloured frame along the tile's edges: green around the start, orange around the goal.
void edgeFrame(MeshKit& kit, Color colour) {
    const float y = T + 0.006f, w = 0.05f;
    kit.box({0, y, kHalf - w * 0.5f}, {2 * kHalf, 0.012f, w}, colour);
    kit.box({0, y, -kHalf + w * 0.5f}, {2 * kHalf, 0.012f, w}, colour);
    kit.box({kHalf - w * 0.5f, y, 0}, {w, 0.012f, 2 * kHalf - 2 * w}, colour);
    kit.box({-kHalf + w * 0.5f, y, 0}, {w, 0.012f, 2 * kHalf - 2 * w}, colour);
}

// The start gate: an arch over the way out (the start opens to the right at _0).
void startGate(MeshKit& kit) {
    const float x = 0.3f, h = 0.5f;
    for (float z : {-0.3f, 0.3f}) kit.box({x, T + h * 0.5f, z}, {0.07f, h, 0.07f}, kStartGreen);
    kit.box({x, T + h, 0}, {0.1f, 0.1f, 0.72f}, kStartGreen);
    kit.box({x - 0.051f, T + h, 0}, {0.004f, 0.04f, 0.5f}, Color::rgb(0xf7f7f7));
    edgeFrame(kit, kStartGreen);
}

// The goal: a ring on the tile; the arrow above it is a part of its own (it pulses).
void goalRing(MeshKit& kit) {
    const int n = 16;
    const float r = 0.3f, y = T + 0.02f;
    for (int i = 0; i < n; ++i) {
        float a0 = glm::two_pi<float>() * i / n, a1 = glm::two_pi<float>() * (i + 1) / n;
        kit.tube({r * std::cos(a0), y, r * std::sin(a0)}, {r * std::cos(a1), y, r * std::sin(a1)}, 0.022f,
                 kGoalOrange, 6);
    }
    edgeFrame(kit, kGoalOrange);
}

std::shared_ptr<engine::Mesh> goalArrowMesh() {
    MeshKit kit;
    // Pointing down at the goal: a cone turned over, under a short shaft.
    MeshKit head;
    head.cone({0, 0, 0}, 0.13f, 0.2f, kGoalOrange, 10);
    kit.add(head.mesh(), glm::rotate(glm::mat4(1.0f), glm::pi<float>(), glm::vec3(1, 0, 0)), Color::white());
    kit.box({0, 0.1f, 0}, {0.08f, 0.2f, 0.08f}, kGoalOrange);
    return kit.build();
}

// An empty cell: a sunken socket in the board with a thin frame, clearly nothing to play.
std::shared_ptr<engine::Mesh> socketMesh(Color floor, Color frame) {
    MeshKit kit;
    const float y = kBodyBase + 0.005f;
    kit.face({-kHalf, y, -kHalf}, {kHalf, y, -kHalf}, {kHalf, y, kHalf}, {-kHalf, y, kHalf}, floor,
             {0, 1, 0});
    const float w = 0.05f, h = 0.05f, c = kBodyBase + h * 0.5f;
    kit.box({0, c, kHalf - w * 0.5f}, {2 * kHalf, h, w}, frame);
    kit.box({0, c, -kHalf + w * 0.5f}, {2 * kHalf, h, w}, frame);
    kit.box({kHalf - w * 0.5f, c, 0}, {w, h, 2 * kHalf - 2 * w}, frame);
    kit.box({-kHalf + w * 0.5f, c, 0}, {w, h, 2 * kHalf - 2 * w}, frame);
    return kit.build();
}

// A blocked cell: a concrete barrier with hazard stripes, taller than any tile.
std::shared_ptr<engine::Mesh> barrierMesh() {
    MeshKit kit;
    const float top = T + 0.14f, inner = kHalf - 0.06f;
    tileBody(kit, kConcrete.scaled(0.8f), top);
    rimmedTop(kit, top, kHalf - inner, kConcrete, Color::clear());
    // Diagonal bands across the inner square, each the square cut between two lines x + z = c
    // (yellow where x + z + 4 is an even number of bands, as it always was).
    constexpr float band = 0.14f;
    const float off = std::fmod(4.0f, band);
    for (int n = static_cast<int>(std::floor((off - 2.0f * inner) / band));
         static_cast<float>(n) * band - off < 2.0f * inner; ++n) {
        std::vector<glm::vec2> shape = {{-inner, -inner}, {inner, -inner}, {inner, inner}, {-inner, inner}};
        auto cut = [&](float c, float sign) {  // keeps the side where sign * (x + z - c) >= 0
            std::vector<glm::vec2> kept;
            for (size_t i = 0; i < shape.size(); ++i) {
                const glm::vec2 a = shape[i], b = shape[(i + 1) % shape.size()];
                const float da = sign * (a.x + a.y - c), db = sign * (b.x + b.y - c);
                if (da >= 0) kept.push_back(a);
                if ((da < 0) != (db < 0)) kept.push_back(a + (b - a) * (da / (da - db)));
            }
            shape = std::move(kept);
        };
        cut(static_cast<float>(n) * band - off, 1.0f);
        cut(static_cast<float>(n + 1) * band - off, -1.0f);
        std::vector<glm::vec3> corners;
        for (const glm::vec2& p : shape) corners.push_back({p.x, top, p.y});
        kit.polygon(corners, n % 2 == 0 ? kHazardYellow : kHazardBlack, {0, 1, 0});
    }
    return kit.build();
}

// ---- roads ------------------------------------------------------------------------------

// The road tiles are paved, not grassed: no field of the scenery looks like them.
const Color kPaving = Color::rgb(0xe6dcc3);
const Color kPavingRim = Color::rgb(0xf6f0e0);  // a pale kerb stone around each tile
const Color kKerb = Color::rgb(0xbfb49a);
const Color kAsphalt = Color::rgb(0x4a5060);
const Color kMark = Color::rgb(0xf7f2df);
const Color kVergeSide = Color::rgb(0xa8976f);  // the paving's edge, darker than its top
const Color kStone = Color::rgb(0xa89a82);

constexpr float kRoad = 0.2f;  // half width of the asphalt
constexpr float kKerbW = 0.035f;
constexpr float kMarkW = 0.018f;

bool dash(float along) {
    return std::fmod(along + 4.0f, 0.25f) < 0.125f;
}

Color roadColour(const Arms& arms, float x, float z, bool centreMark) {
    bool road = arms.any(x, z, kRoad) || (std::abs(x) < kRoad && std::abs(z) < kRoad && arms.count() > 0);
    if (road) {
        bool straight = (arms.up && arms.down && !arms.left && !arms.right) ||
                        (arms.left && arms.right && !arms.up && !arms.down);
        bool inCentre = std::abs(x) < kRoad && std::abs(z) < kRoad;
        if (inCentre && !straight && !centreMark) return kAsphalt;
        if ((arms.up || arms.down) && std::abs(x) < kMarkW &&
            ((z > 0 && arms.up) || (z < 0 && arms.down) || (straight && inCentre)) && dash(z))
            return kMark;
        if ((arms.left || arms.right) && std::abs(z) < kMarkW &&
            ((x > 0 && arms.right) || (x < 0 && arms.left) || (straight && inCentre)) && dash(x))
            return kMark;
        return kAsphalt;
    }
    if (arms.any(x, z, kRoad + kKerbW) ||
        (std::abs(x) < kRoad + kKerbW && std::abs(z) < kRoad + kKerbW && arms.count() > 0))
        return kKerb;
    // A lighter band near the rim reads as a bevel.
    if (std::abs(x) > kHalf - 0.04f || std::abs(z) > kHalf - 0.04f) return kPavingRim;
    return kPaving;
}

// Where the road's top changes colour, but for the dashes (which change every 0.125).
std::vector<float> roadBreaks() {
    return {-kHalf, -kHalf + 0.04f, -kRoad - kKerbW, -kRoad,        -kMarkW,
            kMarkW, kRoad,          kRoad + kKerbW,  kHalf - 0.04f, kHalf};
}

// The paving, kerbs and asphalt in a few patches; the dashes lie on the asphalt, a hair above
// it, so their cuts do not run across the whole tile.
void roadTop(MeshKit& kit, const Arms& arms) {
    const auto b = roadBreaks();
    kit.top(b, b, T, [&](float x, float z) {
        const Color c = roadColour(arms, x, z, false);
        return c == kMark ? kAsphalt : c;
    });
    const auto fine = merge(b, steps(-kHalf, kHalf, 0.125f));
    kit.top(fine, fine, T + 0.0015f, [&](float x, float z) {
        return roadColour(arms, x, z, false) == kMark ? kMark : Color::clear();
    });
}

void roadCurveTop(MeshKit& kit) {
    // The bend: asphalt between radii kHalf - kRoad and kHalf + kRoad around the up-right corner.
    const float mid = kHalf;
    std::vector<float> radii = {0.0f,         0.12f,       mid - kRoad - kKerbW, mid - kRoad, mid - kMarkW,
                                mid + kMarkW, mid + kRoad, mid + kRoad + kKerbW, 0.85f,       1.0f,
                                1.2f,         1.4f};
    curvedTop(kit, T, radii, 12, [&](float r, float a) {
        if (std::abs(r - mid) < kMarkW)
            return (int(a / (glm::half_pi<float>() / 12)) % 2 == 0) ? kMark : kAsphalt;
        if (std::abs(r - mid) < kRoad) return kAsphalt;
        if (std::abs(r - mid) < kRoad + kKerbW) return kKerb;
        return kPaving;
    });
}

std::shared_ptr<engine::Mesh> roadsMesh(ElementType type) {
    MeshKit kit;
    Arms arms = armsOf(type);
    switch (type) {
        case ElementType::VOID:
            return socketMesh(Color::rgb(0x4a3a2c), Color::rgb(0x7a6450));
        case ElementType::BLOCK:
            return barrierMesh();
        case ElementType::CURVE:
            tileBody(kit, kVergeSide);
            roadCurveTop(kit);
            break;
        case ElementType::START: {
            tileBody(kit, kStone);
            roadTop(kit, arms);
            // The vehicle waits on a short apron in the middle of the tile, in front of its
            // depot: the depot stands along the far edge, its door facing the road, so nothing
            // of it (and no gate post) stands between the camera and the vehicle.
            kit.box({-0.17f, T + 0.001f, 0.0f}, {0.56f, 0.002f, 2.0f * kRoad}, kAsphalt);
            kit.box({-0.1f, T + 0.11f, 0.335f}, {0.66f, 0.22f, 0.19f}, Color::rgb(0xf0e6d2));
            kit.box({-0.1f, T + 0.245f, 0.33f}, {0.72f, 0.05f, 0.23f}, kStartGreen);
            kit.box({-0.1f, T + 0.08f, 0.239f}, {0.3f, 0.15f, 0.004f}, Color::rgb(0x5b6270));
            edgeFrame(kit, kStartGreen);
            break;
        }
        case ElementType::END: {
            tileBody(kit, kStone);
            roadTop(kit, arms);
            // A finish line across the way in.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 2; ++j)
                    kit.box({-0.3f + j * 0.05f, T + 0.006f, -0.15f + i * 0.1f}, {0.05f, 0.012f, 0.1f},
                            ((i + j) % 2) ? Color::rgb(0x222222) : Color::rgb(0xfafafa));
            goalRing(kit);
            break;
        }
        default:
            tileBody(kit, kVergeSide);
            roadTop(kit, arms);
            break;
    }
    return kit.build();
}

// ---- pipes ------------------------------------------------------------------------------

// A dark steel plate under the yellow pipes: the pipe stands out from it by about 4:1 as drawn.
const Color kPlate = Color::rgb(0x4a5563);
const Color kPlateRim = Color::rgb(0x3c4653);
const Color kPlateBody = Color::rgb(0x303844);
const Color kPipe = Color::rgb(0xf2c230);
const Color kFlange = Color::rgb(0x8c96a3);
constexpr float kPipeR = 0.1f;
constexpr float kPipeY = T + 0.1f;

void plateTop(MeshKit& kit) {
    rimmedTop(kit, T, 0.05f, kPlateRim, kPlate);
    // Rivets in the corners.
    for (int i = 0; i < 4; ++i) {
        float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        kit.box({sx * (kHalf - 0.09f), T + 0.01f, sz * (kHalf - 0.09f)}, {0.05f, 0.02f, 0.05f}, kPlateRim);
    }
}

// The route of a pipe block's pipes at a radius: the pipes themselves, or the gas that fills
// them when the route is solved. A bend is short straight pieces with a ball at every joint, so
// its outer side never cracks open.
void pipeRoute(MeshKit& kit, ElementType type, float radius, Color colour) {
    Arms arms = armsOf(type);
    if (type == ElementType::CURVE) {
        bend(kit, kPipeY, radius, colour, 10, true);
        return;
    }
    // A lone arm (start, end) starts inside the digester or cabinet that stands at the middle.
    const float from = arms.count() == 1 ? 0.12f : 0.0f;
    const glm::vec3 c(0, kPipeY, 0);
    for (glm::vec3 dir : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)}) {
        const bool open = (dir.z > 0 && arms.up) || (dir.z < 0 && arms.down) || (dir.x > 0 && arms.right) ||
                          (dir.x < 0 && arms.left);
        // The pipe ends inside its flange, which hides the open end.
        if (open) kit.tube(c + dir * from, c + dir * (kHalf - 0.035f), radius, colour, 10, false);
    }
}

// A square flange where the pipe meets the next block, and a support under the pipe.
void flange(MeshKit& kit, glm::vec3 dir, bool support) {
    const float side = kPipeR * 2.7f;
    const glm::vec3 at = glm::vec3(0, kPipeY, 0) + dir * (kHalf - 0.035f);
    glm::vec3 size = std::abs(dir.x) > 0.5f ? glm::vec3(0.05f, side, side) : glm::vec3(side, side, 0.05f);
    kit.box(at, size, kFlange);
    if (!support) return;
    glm::vec3 foot = glm::vec3(0, T, 0) + dir * (kHalf * 0.55f);
    kit.box(foot + glm::vec3(0, 0.03f, 0), {0.1f, 0.06f, 0.1f}, kFlange);
}

std::shared_ptr<engine::Mesh> pipesMesh(ElementType type) {
    MeshKit kit;
    Arms arms = armsOf(type);
    if (type == ElementType::VOID) return socketMesh(Color::rgb(0x181c22), Color::rgb(0x59616d));
    if (type == ElementType::BLOCK) return barrierMesh();
    tileBody(kit, kPlateBody);
    plateTop(kit);
    pipeRoute(kit, type, kPipeR, kPipe);
    const bool straightArms = type != ElementType::CURVE;
    if (arms.up) flange(kit, {0, 0, 1}, straightArms);
    if (arms.down) flange(kit, {0, 0, -1}, straightArms);
    if (arms.right) flange(kit, {1, 0, 0}, straightArms);
    if (arms.left) flange(kit, {-1, 0, 0}, straightArms);
    if (type == ElementType::T_JUNCTION || type == ElementType::CROSS)
        kit.box({0, kPipeY, 0}, {0.3f, 0.3f, 0.3f}, kFlange);
    if (type == ElementType::START) {
        // The digester the biomethane comes from: a green tank with a dome.
        kit.cylinder({-0.1f, T, 0}, 0.27f, 0.36f, Color::rgb(0x5e9e4f), 14);
        kit.sphere({-0.1f, T + 0.36f, 0}, 0.27f, Color::rgb(0x7bbf63), 5, 14);
        kit.box({0.17f, kPipeY, 0}, {0.1f, 0.26f, 0.26f}, kFlange);
        startGate(kit);
    }
    if (type == ElementType::END) {
        // The delivery point: a blue gas cabinet with a meter, inside the goal ring.
        kit.box({0.12f, T + 0.22f, 0}, {0.32f, 0.44f, 0.4f}, Color::rgb(0x3a6fb5));
        kit.box({0.12f, T + 0.46f, 0}, {0.36f, 0.04f, 0.44f}, Color::rgb(0x2b548c));
        kit.box({0.12f, T + 0.28f, -0.205f}, {0.16f, 0.12f, 0.01f}, Color::rgb(0xf4f4f4));
        kit.box({-0.08f, kPipeY, 0}, {0.08f, 0.26f, 0.26f}, kFlange);
        goalRing(kit);
    }
    return kit.build();
}

// The gas of a solved route: a green core a hair wider than the pipe, shown block by block.
const Color kGas = Color::rgb(0x6fe05a);
const Color kGasGlow = Color(0.2f, 0.6f, 0.15f);

std::shared_ptr<engine::Mesh> pipeFlowMesh(ElementType type) {
    MeshKit kit;
    pipeRoute(kit, type, kPipeR * 1.12f, kGas);
    return kit.mesh().vertices.empty() ? nullptr : kit.build();
}

// ---- neon -------------------------------------------------------------------------------

const Color kGlass = Color::rgb(0x2c3268);
const Color kGlassRim = Color::rgb(0x5a67c8);
const Color kGlassBody = Color::rgb(0x4a529c);
// Unlit tubes stand out from the glass by more than 3:1 (as drawn: 4.3:1 on the tile's top).
const Color kTubeOff = Color::rgb(0xa999f5);
// A lit tube is nearly white at its core, in the glow's cyan: it reads as light, not as paint.
const Color kTubeOn = Color::rgb(0xd8fcff);
const Color kTubeGlow = Color(0.25f, 0.85f, 1.0f);
constexpr float kTubeR = 0.07f;
constexpr float kTubeY = T + 0.06f;

void glassTop(MeshKit& kit) {
    rimmedTop(kit, T, 0.035f, kGlassRim, kGlass);
}

// The tube route of a neon block, at the given colour (dim, or lit).
void neonTubes(MeshKit& kit, ElementType type, Color colour) {
    Arms arms = armsOf(type);
    if (type == ElementType::CURVE) {
        bend(kit, kTubeY, kTubeR, colour, 6, false);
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
    if (type == ElementType::VOID) return socketMesh(Color::rgb(0x161934), Color::rgb(0x3a4180));
    if (type == ElementType::BLOCK) return barrierMesh();
    tileBody(kit, kGlassBody);
    glassTop(kit);
    neonTubes(kit, type, kTubeOff);
    if (type == ElementType::START) {
        // The power source: a battery with a bright cap.
        kit.cylinder({-0.14f, T, 0}, 0.17f, 0.42f, Color::rgb(0x2f3a6b), 12);
        kit.cylinder({-0.14f, T + 0.42f, 0}, 0.08f, 0.06f, Color::rgb(0xffd54a), 10);
        kit.box({-0.14f, T + 0.25f, -0.17f}, {0.1f, 0.1f, 0.01f}, Color::rgb(0xffd54a));
        startGate(kit);
    }
    if (type == ElementType::END) {
        // The lamp that the route lights: a post with a round shade.
        kit.cylinder({0.16f, T, 0}, 0.035f, 0.4f, Color::rgb(0x9aa3c9), 8);
        kit.sphere({0.16f, T + 0.46f, 0}, 0.11f, Color::rgb(0xdfe6ff), 5, 10);
        goalRing(kit);
    }
    return kit.build();
}

// Where the lit tubes' light falls: points along the route on the glass, a little closer
// together than the glow discs are wide.
std::shared_ptr<const std::vector<glm::vec3>> glowPoints(ElementType type) {
    auto out = std::make_shared<std::vector<glm::vec3>>();
    constexpr float step = 0.09f, y = T + 0.004f;
    const Arms arms = armsOf(type);
    if (type == ElementType::CURVE) {
        const int n = 8;
        for (int i = 0; i <= n; ++i) {
            const float a = glm::half_pi<float>() * static_cast<float>(i) / n;
            out->push_back({kHalf - kHalf * std::cos(a), y, kHalf - kHalf * std::sin(a)});
        }
        return out;
    }
    if (arms.count() == 0) return out;
    out->push_back({0, y, 0});
    for (glm::vec3 dir : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)}) {
        const bool open = (dir.z > 0 && arms.up) || (dir.z < 0 && arms.down) || (dir.x > 0 && arms.right) ||
                          (dir.x < 0 && arms.left);
        if (!open) continue;
        for (float d = step; d < kHalf + 1e-3f; d += step) out->push_back(glm::vec3(0, y, 0) + dir * d);
    }
    return out;
}

std::shared_ptr<engine::Mesh> neonLitMesh(ElementType type) {
    MeshKit kit;
    neonTubes(kit, type, kTubeOn);
    if (type == ElementType::END) kit.sphere({0.16f, T + 0.46f, 0}, 0.12f, Color::rgb(0xfff6c2), 5, 10);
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
    ps.maxParticles = 40;
}

// Once the route is joined the arrow has done its work: it goes, so that the vehicle that
// comes to a stop on the goal is never drawn with the arrow through it.
class GoalArrowUntilWon : public engine::Component {
public:
    void lateUpdate() override {
        if (!player_) player_ = object().componentInParent<LevelPlayer>();
        if (player_ && player_->won()) object().setActive(false);
    }

private:
    engine::Ref<LevelPlayer> player_;
};

// The arrow over the goal bobs and swells gently, so the eye finds the end of the route.
void goalArrow(engine::SceneObject& model) {
    auto& arrow = engine::SceneObject::create("Goal Arrow", &model);
    arrow.transform().setLocalPosition({0, T + 0.6f, 0});
    auto& r = arrow.addComponent<engine::MeshRenderer>(engine::sharedMesh("block goal arrow", goalArrowMesh));
    r.emission = kGoalOrange.scaled(0.25f);
    r.isAmbient = true;  // a window at rest shows its bobbing at a reduced rate
    engine::AnimationClip pulse;
    pulse.name = "Pulse";
    pulse.length = 1.2f;
    pulse.loop = true;
    engine::AnimationClip::Pose rest, low;
    low.position = {0, -0.12f, 0};
    low.scale = glm::vec3(1.18f);
    pulse.keys = {{0.0f, rest}, {0.6f, low}, {1.2f, rest}};
    auto& anim = arrow.addComponent<engine::Animator>();
    anim.addClip(pulse);
    anim.defaultClip = "Pulse";
    arrow.addComponent<GoalArrowUntilWon>();
}

}  // namespace

std::vector<Element> LevelBlocks::prototypes(LevelLook look, int layer) {
    return BlockPrefabs::prototypes([look, layer](ElementType t, engine::SceneObject& block) {
        buildModel(look, t, block);
        block.setLayerRecursively(layer);
    });
}

glm::quat LevelBlocks::modelRotation() {
    return engine::Transform::euler({-90.0f, 0.0f, 0.0f});
}

engine::SceneObject& LevelBlocks::buildModel(LevelLook look, ElementType type, engine::SceneObject& block) {
    auto& model = engine::SceneObject::create("Model", &block);
    model.transform().setLocalRotation(modelRotation());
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
    if (mesh) model.addComponent<engine::MeshRenderer>(mesh);
    if (type == ElementType::END) goalArrow(model);
    if (look == LevelLook::Pipes) {
        if (auto flow = engine::sharedMesh("block " + std::to_string(200 + key),
                                           [type] { return pipeFlowMesh(type); })) {
            auto& gas = engine::SceneObject::create(FLOW_PART, &model);
            auto& r = gas.addComponent<engine::MeshRenderer>(flow);
            r.emission = kGasGlow;
            gas.setActive(false);
        }
    }
    if (look == LevelLook::Neon && mesh) {
        auto lit =
            engine::sharedMesh("block " + std::to_string(100 + key), [type] { return neonLitMesh(type); });
        auto& part = engine::SceneObject::create(LIT_PART, &model);
        auto& r = part.addComponent<engine::MeshRenderer>(lit);
        r.emission = kTubeGlow.scaled(0.8f);
        static std::shared_ptr<const std::vector<glm::vec3>> glows[16];
        auto& points = glows[static_cast<int>(type) & 15];
        if (!points) points = glowPoints(type);
        part.addComponent<RouteGlow>().points = points;
        addSparks(part);
        part.setActive(false);
        if (type == ElementType::START || type == ElementType::END) {
            auto& anchor = engine::SceneObject::create("SphereAnchor", &model);
            anchor.setTag(NEON_SPHERE_TAG);
            anchor.transform().setLocalPosition(
                {type == ElementType::START ? -0.14f : 0.16f, T + 0.3f, 0.0f});
        }
    }
    return model;
}

}  // namespace ferlow
