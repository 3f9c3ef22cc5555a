#include "game/level/BoardTray.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "game/level/GroundPiece.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/MeshKit.hpp"

namespace ferlow {

using engine::Color;

namespace {

constexpr float kFloor = LevelBlocks::kTileBase;  // the tiles stand on the floor
constexpr float kRimTop = kFloor + 0.1f;
constexpr float kRim = 0.3f;        // the rim's width around the cells
constexpr float kFoot = -0.4f;      // the plinth reaches into the ground
constexpr float kSignPad = 0.7f;    // the strip tray's end that carries the swap sign
constexpr float kLabelPad = 0.25f;  // the strip tray's far rim is this much wider: its label

struct Palette {
    Color side, rim, floor, sign;
};

// Slate teal among the farms' greens and yellows, warm amber among the city's greys and
// blues: no ground tile of either world has these colours.
Palette palette(SceneryTheme theme) {
    if (theme == SceneryTheme::Urban)
        return {Color::rgb(0x9a5a1c), Color::rgb(0xf0a93b), Color::rgb(0x1d2042), Color::rgb(0xfff3d6)};
    return {Color::rgb(0x2c5a6e), Color::rgb(0x4f93ad), Color::rgb(0x1f3a47), Color::rgb(0xfff3d6)};
}

// An upright block from y0 to y1 over the rectangle [x0, x1] × [z0, z1], its top in its own colour.
void slab(MeshKit& kit, float x0, float x1, float z0, float z1, float y0, float y1, Color top, Color side) {
    kit.sides({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, y1 - y0, z1 - z0}, side);
    kit.face({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, top, {0, 1, 0});
}

// A plinth with a floor for the cells inside [x0, x1] × [z0, z1] and a raised rim around it.
void tray(MeshKit& kit, float x0, float x1, float z0, float z1, const Palette& p, float padRight = 0.0f,
          float padFar = 0.0f) {
    const float ox0 = x0 - kRim, ox1 = x1 + kRim + padRight, oz0 = z0 - kRim, oz1 = z1 + kRim + padFar;
    kit.sides({(ox0 + ox1) * 0.5f, (kFoot + kRimTop) * 0.5f, (oz0 + oz1) * 0.5f},
              {ox1 - ox0, kRimTop - kFoot, oz1 - oz0}, p.side);
    kit.face({x0, kFloor, z0}, {x1, kFloor, z0}, {x1, kFloor, z1}, {x0, kFloor, z1}, p.floor, {0, 1, 0});
    // The rim: near and far bands across the whole width, left and right bands between them;
    // their inner faces drop to the floor.
    slab(kit, ox0, ox1, oz0, z0, kFloor, kRimTop, p.rim, p.side);
    slab(kit, ox0, ox1, z1, oz1, kFloor, kRimTop, p.rim, p.side);
    slab(kit, ox0, x0, z0, z1, kFloor, kRimTop, p.rim, p.side);
    slab(kit, x1, ox1, z0, z1, kFloor, kRimTop, p.rim, p.side);
}

// A slot of the strip, seen whenever its block is lifted out: a dashed outline on the floor in
// the rim's colour, so it reads as a place for a block rather than as a hole. The block covers
// it while it stands there.
void freeSlot(MeshKit& kit, float x, float z, Color colour) {
    const float y = kFloor + 0.004f, r = 0.36f, w = 0.035f, dash = 0.12f;
    for (float a = -r; a < r - 1e-4f; a += 2.0f * dash) {
        const float b = std::min(a + dash, r);
        for (float side : {-1.0f, 1.0f}) {
            const float e = side * (r - w * 0.5f);
            kit.face({x + a, y, z + e - w * 0.5f}, {x + b, y, z + e - w * 0.5f}, {x + b, y, z + e + w * 0.5f},
                     {x + a, y, z + e + w * 0.5f}, colour, {0, 1, 0});
            kit.face({x + e - w * 0.5f, y, z + a}, {x + e + w * 0.5f, y, z + a}, {x + e + w * 0.5f, y, z + b},
                     {x + e - w * 0.5f, y, z + b}, colour, {0, 1, 0});
        }
    }
}

// Two arrows pointing opposite ways: "these blocks swap in".
void swapSign(MeshKit& kit, glm::vec2 at, Color colour) {
    const float y = kRimTop + 0.01f;
    for (int k = 0; k < 2; ++k) {
        const float dir = k == 0 ? 1.0f : -1.0f, z = at.y + dir * 0.11f;
        kit.face({at.x - 0.17f, y, z - 0.03f}, {at.x + 0.17f, y, z - 0.03f}, {at.x + 0.17f, y, z + 0.03f},
                 {at.x - 0.17f, y, z + 0.03f}, colour, {0, 1, 0});
        const float tip = at.x + dir * 0.26f, back = at.x + dir * 0.13f;
        // A triangle: its first three corners are the real ones, so the face turns up either way.
        kit.face({back, y, z - 0.08f}, {tip, y, z}, {back, y, z + 0.08f}, {back, y, z + 0.08f}, colour,
                 {0, 1, 0});
    }
}

}  // namespace

StripTray::Front StripTray::labelBand() const {
    const float zNear = BoardTray::STRIP_Z + 0.5f, zFar = zNear + kRim + kLabelPad;
    const engine::Transform& t = object().transform();
    const float x0 = -0.5f, x1 = static_cast<float>(slots) - 0.5f + kRim + kSignPad;
    return {t.transformPoint({x0, kRimTop, zFar}), t.transformPoint({x1, kRimTop, zFar}),
            t.transformPoint({x0, kRimTop, zNear})};
}

bool BoardTray::covers(int width, int height, int stripSlots, int x, int z) {
    if (x >= 0 && x < width && z >= 0 && z < height) return true;
    // The strip's tray, its sign and the gap above it.
    const int stripZ = static_cast<int>(STRIP_Z);
    return stripSlots > 0 && x >= -1 && x <= stripSlots && z >= stripZ && z <= -1;
}

engine::SceneObject& BoardTray::build(const std::string& name, int width, int height, int stripSlots,
                                      SceneryTheme theme) {
    auto& o = engine::SceneObject::create(name);
    const Palette p = palette(theme);
    const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
    MeshKit kit;
    tray(kit, -0.5f, w - 0.5f, -0.5f, h - 0.5f, p);
    if (stripSlots > 0) {
        const float n = static_cast<float>(stripSlots);
        tray(kit, -0.5f, n - 0.5f, STRIP_Z - 0.5f, STRIP_Z + 0.5f, p, kSignPad, kLabelPad);
        swapSign(kit, {n - 0.5f + (kRim + kSignPad) * 0.5f, STRIP_Z}, p.sign);
        for (int i = 0; i < stripSlots; ++i) freeSlot(kit, static_cast<float>(i), STRIP_Z, p.rim);
    }
    auto& piece = o.addComponent<GroundPiece>();
    piece.mesh = kit.build();
    piece.sortingOrder = Decorations::ORDER_BOARD;
    if (stripSlots > 0) o.addComponent<StripTray>().slots = stripSlots;
    o.setLayerRecursively(Decorations::LAYER);
    return o;
}

}  // namespace ferlow
