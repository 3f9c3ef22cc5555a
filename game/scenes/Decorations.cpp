/*
 * Builds the low-poly scenery of the levels: one-cell decorations, the board, the backdrop plane
 * and the far land around it. Small helpers sit on a shared mesh cache and are combined by the
 * builder functions, and modelsOf sorts those builders by block type and theme. category wraps
 * them once into prefabs, which byName searches and fill hands to Autogen; running a prefab lays
 * the ground, builds the model and then sets the layer on the whole tree. Models are built around
 * the centre of a cell one unit wide, with their front towards negative z, where the camera is.
 */
#include "game/scenes/Decorations.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/levelscreen/Autogen.hpp"
#include "game/scenes/GroundPiece.hpp"

namespace ferlow {

using engine::Color;
using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using MeshPtr = std::shared_ptr<const Mesh>;

namespace {

// ---- palette ----------------------------------------------------------------------------

const Color kGround = Color::rgb(0x8cc665);
// The sides of rural ground tiles and of the rural board. Urban tiles use kKerb instead, except
// the natural park tile, which keeps earth sides in both themes.
const Color kEarth = Color::rgb(0x9a7452);
const Color kMeadowDeep = Color::rgb(0x6fae4f);
const Color kYard = Color::rgb(0xd9c79c);
const Color kConcrete = Color::rgb(0xc9ccc2);
const Color kForestFloor = Color::rgb(0x79b458);
const Color kSidewalk = Color::rgb(0xd9dce6);
const Color kKerb = Color::rgb(0xa9aebd);
const Color kLawn = Color::rgb(0x93cc6c);
const Color kAsphalt = Color::rgb(0x575d6e);
const Color kPlaza = Color::rgb(0xe6ddd0);

const Color kWallCream = Color::rgb(0xf3e6c8);
const Color kWallPeach = Color::rgb(0xf2c49a);
const Color kWallYellow = Color::rgb(0xf4d98b);
const Color kWallBlue = Color::rgb(0xc6d8f2);
const Color kWallLilac = Color::rgb(0xdcd0f0);
const Color kWallWhite = Color::rgb(0xf4f3f7);
const Color kRoofTerracotta = Color::rgb(0xc8553d);
const Color kRoofBrown = Color::rgb(0x8c4a32);
const Color kRoofSlate = Color::rgb(0x5b6478);
const Color kRoofViolet = Color::rgb(0x6a4fb3);
// panes bakes this colour and kWindowLit into its cached meshes as triangle tints, which is why
// window parts are drawn with a white renderer colour.
const Color kWindow = Color::rgb(0x3d4f7a);
const Color kWindowLit = Color::rgb(0xffe39a);
const Color kDoor = Color::rgb(0x7a4e2d);

const Color kTrunk = Color::rgb(0x7a5230);
const Color kLeaf = Color::rgb(0x4f9a3e);
const Color kLeafLight = Color::rgb(0x7cbc4e);
const Color kLeafDark = Color::rgb(0x336f3b);
const Color kPine = Color::rgb(0x2f7446);
const Color kBirch = Color::rgb(0xeeeadf);
const Color kBlossom = Color::rgb(0xf2a7c3);
const Color kWater = Color::rgb(0x5aaad6);
const Color kRock = Color::rgb(0x9c9a94);
const Color kReed = Color::rgb(0x6f8a3a);

const Color kWheat = Color::rgb(0xe6c25a);
const Color kSoil = Color::rgb(0xa27b54);
const Color kSprout = Color::rgb(0x8fcf5a);
const Color kHay = Color::rgb(0xe8c873);
const Color kBarn = Color::rgb(0xb8493a);
const Color kWhite = Color::rgb(0xf5f2ea);
const Color kMetal = Color::rgb(0xc9ced2);

const Color kDome = Color::rgb(0x5a9a3c);
const Color kTank = Color::rgb(0xd5dad2);
const Color kKorvelGreen = Color::rgb(0x3f8f45);
const Color kFlame = Color::rgb(0xffa238);

const Color kGlass = Color::rgb(0x6f8fd8);
const Color kGlassViolet = Color::rgb(0x8a78d8);
const Color kOffice = Color::rgb(0xb9c3dd);
const Color kTower = Color::rgb(0x98a9d6);
const Color kSolar = Color::rgb(0x24407e);
const Color kSolarFrame = Color::rgb(0xd8dde6);
const Color kCarRed = Color::rgb(0xd94f3d);
const Color kCarBlue = Color::rgb(0x3e7bd6);
const Color kTyre = Color::rgb(0x2b2b2b);
const Color kChargerGlow = Color::rgb(0x39d98a);

// ---- meshes -----------------------------------------------------------------------------

// Meshes are immutable and shared by every copy of a decoration: made once per shape.
MeshPtr cached(const std::string& key, const std::function<MeshPtr()>& make) {
    // The lock stays held while `make` runs, and std::mutex is not recursive, so a `make` function
    // must not call cached itself; it has to build from Mesh functions directly.
    static std::mutex mutex;
    static std::map<std::string, MeshPtr> meshes;
    std::lock_guard lock(mutex);
    // The key has to name the shape and each parameter that changes the mesh. Two different shapes
    // under one key would both get whichever was built first. fmt prints a float with enough
    // digits to tell it from its neighbours, so close sizes still get separate entries.
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    MeshPtr m = make();
    // Entries are never removed, so a mesh lives until the program ends even when no object uses
    // it any more.
    meshes.emplace(key, m);
    return m;
}

// Takes full side lengths. The mesh is centred on its own origin, so callers lift it by half its
// height to stand it on something.
MeshPtr boxM(glm::vec3 s) {
    return cached(fmt::format("box {} {} {}", s.x, s.y, s.z), [&] { return Mesh::box(s); });
}
// The axis runs along y, centred like the box. Callers turn it by 90 degrees around z to lay it on
// its side, as for wheels and bales.
MeshPtr cylM(float r, float h, int seg = 10) {
    return cached(fmt::format("cyl {} {} {}", r, h, seg), [&] { return Mesh::cylinder(r, h, seg); });
}
// Centred on half its height, so a cone of height h placed at y has its base at y - h/2.
MeshPtr coneM(float r, float h, int seg = 9) {
    return cached(fmt::format("cone {} {} {}", r, h, seg), [&] { return Mesh::cone(r, h, seg); });
}
MeshPtr sphereM(float r, int rings = 5, int seg = 8) {
    return cached(fmt::format("sphere {} {} {}", r, rings, seg), [&] { return Mesh::sphere(r, rings, seg); });
}

// Colours every triangle by the way it faces: upward ones `top`, the others `side`.
std::shared_ptr<Mesh> twoTone(std::shared_ptr<Mesh> m, Color top, Color side) {
    // The tints must match the triangles one for one and in the same order, so the list is rebuilt
    // from empty. The mesh is changed in place, which is why this takes a mutable mesh and has to
    // run before the mesh is shared as const.
    m->triangleTints.clear();
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        const glm::vec3 a = m->vertices[m->triangles[t * 3]], b = m->vertices[m->triangles[t * 3 + 1]],
                        c = m->vertices[m->triangles[t * 3 + 2]];
        // The cross product points out of the face for the winding used throughout here, so its y
        // tells whether the triangle looks up.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A threshold of 0.7 takes faces tilted up to about 45 degrees from level as top. The
        // length test comes first to avoid dividing by zero: a triangle without area gets the side
        // colour.
        m->triangleTints.push_back(len > 0 && n.y / len > 0.7f ? top : side);
    }
    return m;
}

// A gable roof w wide (x), d deep (z) and h high, its ridge along x, standing on y 0. It has no
// underside: nobody looks at it from below.
MeshPtr gableRoof(float w, float d, float h) {
    return cached(fmt::format("gable {} {} {}", w, d, h), [&] {
        auto m = std::make_shared<Mesh>();
        const float x = w * 0.5f, z = d * 0.5f;
        // Corners 0 and 1 are the front eave, 2 and 3 the ridge, 4 and 5 the back eave. The slopes
        // and gables share them, so the roof needs six vertices in all.
        m->vertices = {{-x, 0, -z}, {x, 0, -z}, {x, h, 0}, {-x, h, 0}, {-x, 0, z}, {x, 0, z}};
        // Each triangle is wound so that cross(b - a, c - a) points outwards. For 0, 2, 1 that
        // gives (0, 2xz, -2xh), up and to the front; swapping two indices would turn the face
        // inwards.
        m->triangles = {0, 2, 1, 0, 3, 2,   // front slope
                        4, 5, 2, 4, 2, 3,   // back slope
                        0, 4, 3, 1, 2, 5};  // gables
        m->recalculateBounds();
        return MeshPtr(m);
    });
}

// A hipped pyramid roof of w × d rising to h.
MeshPtr pyramidRoof(float w, float d, float h) {
    return cached(fmt::format("pyramid {} {} {}", w, d, h), [&] {
        auto m = std::make_shared<Mesh>();
        const float x = w * 0.5f, z = d * 0.5f;
        // Four eave corners and the tip as number 4; each side is the triangle between two
        // neighbouring corners and the tip. As with the gable roof there is no base.
        m->vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, h, 0}};
        m->triangles = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
        m->recalculateBounds();
        return MeshPtr(m);
    });
}

// Panes on a front face: quads facing the camera, laid out as cols × rows around (0, 0); every
// `litEvery`-th pane (counting from `litFrom`) is lit.
MeshPtr panes(float w, float h, int cols, int rows, float paneW, float paneH, int litEvery = 0,
              int litFrom = 0) {
    // All eight parameters go into the key, because the lit pattern is part of the mesh as well as
    // the sizes.
    return cached(
        fmt::format("panes {} {} {} {} {} {} {} {}", w, h, cols, rows, paneW, paneH, litEvery, litFrom), [&] {
            auto m = std::make_shared<Mesh>();
            auto pane = Mesh::quad(paneW, paneH);
            int i = 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c, ++i) {
                    // w and h are the distances between the centres of the outermost panes, not
                    // the outer size. Three columns with w 0.16 stand at -0.08, 0 and 0.08. A
                    // single column is centred, which also avoids dividing by cols - 1 = 0.
                    const float px =
                        cols == 1 ? 0.0f
                                  : -w * 0.5f + w * static_cast<float>(c) / static_cast<float>(cols - 1);
                    // Row 0 is the lowest one, at -h/2, so panes are numbered from the bottom row
                    // upwards and from negative to positive x within a row.
                    const float py =
                        rows == 1 ? 0.0f
                                  : -h * 0.5f + h * static_cast<float>(r) / static_cast<float>(rows - 1);
                    // A litEvery of 0 leaves all panes dark, and testing it first keeps the
                    // remainder from dividing by zero. With 5 columns, 6 rows, litEvery 6 and
                    // litFrom 2, panes 4, 10, 16, 22 and 28 are lit, each in a different column.
                    const bool lit = litEvery > 0 && (i + litFrom) % litEvery == 0;
                    m->append(*pane, {px, py, 0}, lit ? kWindowLit : kWindow);
                }
            m->recalculateBounds();
            return MeshPtr(m);
        });
}

// ---- parts ------------------------------------------------------------------------------

SceneObject& part(SceneObject& parent, const char* name, MeshPtr mesh, Color color, glm::vec3 pos,
                  glm::vec3 euler = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f), int order = 0) {
    // Every visible solid piece of a decoration goes through here: a child object with a position
    // relative to `parent` and one MeshRenderer. Names need not be unique, as several wheels or
    // silos under one parent show.
    SceneObject& o = SceneObject::create(name, &parent);
    o.transform().setLocalPosition(pos);
    if (euler != glm::vec3(0.0f)) o.transform().setLocalEulerAngles(euler);
    // Sizes that vary from copy to copy, such as tree scales, belong here and not in the mesh, so
    // that one cached mesh serves them all.
    o.transform().setLocalScale(scale);
    MeshRenderer& r = o.addComponent<MeshRenderer>(std::move(mesh), color);
    r.sortingOrder = order;
    // The reference lets a caller adjust the piece further, as the flare's flame does with its
    // emission.
    return o;
}

constexpr float G = 0.03f;  // the top of a decoration's ground tile

// The ground of one cell: a rounded tile of `size`, `top` on earth-coloured sides.
void tile(SceneObject& root, Color top, Color side, float size = 0.96f) {
    // The colours are baked into the mesh as tints, so they have to be part of the key; otherwise
    // a lawn tile would come out with the colours of the first tile of its size.
    auto mesh =
        cached(fmt::format("tile {} {} {} {} {} {} {}", size, top.r, top.g, top.b, side.r, side.g, side.b),
               [&] { return MeshPtr(twoTone(Mesh::roundedTile(size, 0.08f, size, 0.1f, 2), top, side)); });
    // The tile is 0.08 thick and placed by its middle, so G - 0.04 brings its top exactly to G,
    // the height the other helpers build on.
    part(root, "Ground", mesh, Color::white(), {0, G - 0.04f, 0}, {}, glm::vec3(1.0f),
         Decorations::ORDER_TILE);
}

// City streets run between the tiles: each tile paints half of the dash on each of its edges,
// so two neighbours make a whole one and no tile reaches into its neighbour's cell.
void streetMarks(SceneObject& root) {
    // Strips 0.016 wide centred at 0.492 reach from 0.484 to 0.5, the edge of the cell. The
    // neighbour's strip continues from there, giving a dash 0.032 wide. This holds only while
    // cells are one unit apart.
    auto mesh = cached("street marks", [] {
        auto m = std::make_shared<Mesh>();
        auto along = Mesh::box({0.016f, 0.004f, 0.2f});
        auto across = Mesh::box({0.2f, 0.004f, 0.016f});
        m->append(*along, {0.492f, 0, 0}, Color::white());
        m->append(*along, {-0.492f, 0, 0}, Color::white());
        m->append(*across, {0, 0, 0.492f}, Color::white());
        m->append(*across, {0, 0, -0.492f}, Color::white());
        m->recalculateBounds();
        return MeshPtr(m);
    });
    // The marks lie from y 0 to 0.004, below the tile top, and show because urban tiles are
    // narrower than the cell. With a tile of 0.84 the tile ends at 0.42 and leaves 0.08 of street
    // on each side.
    part(root, "Street Marks", mesh, Color::rgb(0xe9e6d6), {0, 0.002f, 0}, {}, glm::vec3(1.0f),
         Decorations::ORDER_TILE);
}

// Ground by category and theme.
void ground(SceneObject& root, BlockType type, SceneryTheme theme) {
    const bool urban = theme == SceneryTheme::Urban;
    if (urban) streetMarks(root);
    // There is no default branch, so a block type added to the enum gets no ground tile until it
    // has a case here.
    switch (type) {
        case BlockType::CITY:
        case BlockType::CITY_DOWNTOWN:
            if (urban)
                tile(root, kSidewalk, kKerb, 0.84f);
            else
                tile(root, type == BlockType::CITY ? kGround : kYard, kEarth);
            return;
        case BlockType::CITY_GREEN:
            // Urban tiles are smaller than rural ones to leave room for the streets: 0.84 leaves
            // 0.16 between neighbours, 0.96 leaves a seam of 0.04.
            tile(root, urban ? kLawn : kGround, urban ? kKerb : kEarth, urban ? 0.84f : 0.96f);
            return;
        case BlockType::GREEN:
            tile(root, kGround, urban ? kKerb : kEarth, urban ? 0.86f : 0.96f);
            return;
        case BlockType::COUNTRY:
            tile(root, urban ? kLawn : kGround, urban ? kKerb : kEarth, urban ? 0.86f : 0.96f);
            return;
        case BlockType::NATURAL_PARK:
            tile(root, kForestFloor, kEarth, urban ? 0.9f : 0.96f);
            return;
        case BlockType::SPECIALS:
            tile(root, urban ? kSidewalk : kGround, urban ? kKerb : kEarth, urban ? 0.84f : 0.96f);
            return;
    }
}

// ---- small pieces -------------------------------------------------------------------------

// A soft dark patch on the ground, a little behind and to the right of what casts it: the light
// comes from the upper left front.
void shadow(SceneObject& r, glm::vec3 at, float sx, float sz, float strength = 0.2f) {
    SceneObject& o = SceneObject::create("Shadow", &r);
    // The 0.004 keeps the patch just above the tile top so the two do not share a plane. G is
    // added here, so callers pass the y of the ground under the object, normally 0.
    o.transform().setLocalPosition(at + glm::vec3(0.035f, G + 0.004f, 0.035f));
    o.transform().setLocalEulerAngles({90, 0, 0});  // the quad lies on the ground
    auto& sr = o.addComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::disc(0.75f);
    // The last component is the opacity, so `strength` sets how dark the patch looks without
    // changing its tint.
    sr.color = Color(0.06f, 0.12f, 0.05f, strength);
    // After the turn by 90 degrees around x the sprite's height runs along z, so the second size
    // is the depth of the shadow.
    sr.size = {sx, sz};
    // Without this the sprite would turn to face the camera and not stay flat on the ground.
    sr.billboard = false;
    sr.sortingOrder = Decorations::ORDER_SHADOW;
}

// `at` is the foot of the tree. Offsets and scale are both multiplied by s, so the pieces keep
// fitting together at any size while the meshes stay shared.
void pine(SceneObject& r, glm::vec3 at, float s = 1.0f, Color leaf = kPine) {
    shadow(r, at, 0.3f * s, 0.3f * s);
    // The trunk starts at at.y and not at G, so for a tree at y 0 its lowest 0.03 is hidden inside
    // the tile.
    part(r, "Trunk", cylM(0.03f, 0.12f, 5), kTrunk, at + glm::vec3(0, 0.06f * s, 0), {}, glm::vec3(s));
    part(r, "Crown", coneM(0.15f, 0.36f, 7), leaf, at + glm::vec3(0, (0.1f + 0.18f) * s, 0), {},
         glm::vec3(s));
    // The two cones overlap: at scale 1 the lower one spans 0.1 to 0.46 and this one 0.3 to 0.56,
    // so no gap shows between them.
    part(r, "Top", coneM(0.11f, 0.26f, 7), leaf, at + glm::vec3(0, (0.3f + 0.13f) * s, 0), {}, glm::vec3(s));
}

// The crown's centre sits at 0.3 and its radius is 0.16, so it swallows the top of the 0.2 trunk
// from 0.14 upwards.
void roundTree(SceneObject& r, glm::vec3 at, float s = 1.0f, Color leaf = kLeaf) {
    shadow(r, at, 0.34f * s, 0.34f * s);
    part(r, "Trunk", cylM(0.028f, 0.2f, 5), kTrunk, at + glm::vec3(0, 0.1f * s, 0), {}, glm::vec3(s));
    part(r, "Crown", sphereM(0.16f, 4, 7), leaf, at + glm::vec3(0, 0.3f * s, 0), {}, glm::vec3(s));
}

// Flattened to 80 percent of its height and set low, so the underside sinks into the ground. It
// casts no shadow patch of its own.
void bush(SceneObject& r, glm::vec3 at, float s = 1.0f, Color leaf = kLeafLight) {
    part(r, "Bush", sphereM(0.075f, 4, 7), leaf, at + glm::vec3(0, 0.045f * s, 0), {},
         glm::vec3(s, s * 0.8f, s));
}

void rock(SceneObject& r, glm::vec3 at, float s = 1.0f) {
    part(r, "Rock", sphereM(0.06f, 3, 6), kRock, at + glm::vec3(0, 0.02f * s, 0), {0, 30, 0},
         glm::vec3(s * 1.2f, s * 0.7f, s));
}

// A house w × d with walls wallH high, a gable roof roofH high, a door and two windows.
void house(SceneObject& r, glm::vec3 at, float w, float d, float wallH, float roofH, Color wall, Color roof,
           bool lit = false) {
    // `at` is the middle of the footprint at ground level; G is added to each piece below, so
    // callers leave y at 0.
    shadow(r, at, w + 0.16f, d + 0.16f, 0.24f);
    part(r, "Walls", boxM({w, wallH, d}), wall, at + glm::vec3(0, G + wallH * 0.5f, 0));
    // The roof is larger than the walls, so the eaves stick out by 0.035 at each end and 0.05 at
    // the front and back. Its mesh starts at y 0, hence no half height in the position.
    part(r, "Roof", gableRoof(w + 0.07f, d + 0.1f, roofH), roof, at + glm::vec3(0, G + wallH, 0));
    // With two columns half a house width apart, a house 0.52 wide has windows at -0.13 and 0.13.
    // A lit house uses litEvery 2, which lights pane 0, the one at negative x.
    part(r, "Windows", panes(w * 0.5f, 0, 2, 1, 0.09f, 0.08f, lit ? 2 : 0), Color::white(),
         at + glm::vec3(0, G + wallH * 0.62f, -d * 0.5f - 0.004f));
    // Half of the door's height, 0.075, puts its foot on the tile top. Like the windows it stands
    // slightly in front of the wall, so it does not share the wall's plane.
    part(r, "Door", boxM({0.08f, 0.15f, 0.01f}), kDoor, at + glm::vec3(0, G + 0.075f, -d * 0.5f - 0.006f));
}

// A flat-roofed block of `size` with cols × floors windows on its front and a roof cap.
void block(SceneObject& r, glm::vec3 at, glm::vec3 size, Color wall, Color cap, int cols, int floors,
           int litEvery = 5, int litFrom = 0) {
    // cols and floors must be at least 1, since the pane sizes below divide by them.
    shadow(r, at, size.x + 0.18f, size.z + 0.18f, 0.26f);
    part(r, "Body", boxM(size), wall, at + glm::vec3(0, G + size.y * 0.5f, 0));
    // The cap is wider than the body by 0.015 on each side and rests on it, so the roof surface is
    // at G + size.y + 0.035. Anything placed on the roof has to start from there.
    part(r, "Cap", boxM({size.x + 0.03f, 0.035f, size.z + 0.03f}), cap,
         at + glm::vec3(0, G + size.y + 0.0175f, 0));
    // Each window gets an equal share of the front and fills 55 percent of its width and half of
    // its height. For a block 0.64 wide with 5 columns the share is 0.128 and the pane about 0.07.
    const float paneW = size.x / static_cast<float>(cols) * 0.55f;
    const float paneH = size.y / static_cast<float>(floors) * 0.5f;
    // Taking one share off the width and height leaves the distance between the outer pane
    // centres, which is what panes expects. In the 0.64 example the columns run from -0.256 to
    // 0.256, half a share away from the corners.
    part(r, "Windows",
         panes(size.x - size.x / static_cast<float>(cols), size.y - size.y / static_cast<float>(floors), cols,
               floors, paneW, paneH, litEvery, litFrom),
         Color::white(), at + glm::vec3(0, G + size.y * 0.5f, -size.z * 0.5f - 0.004f));
}

// The pieces hang under their own object, so `yaw` turns the whole car about its middle. The car
// is longest along z when yaw is 0.
void car(SceneObject& r, glm::vec3 at, Color body, float yaw = 0.0f) {
    SceneObject& c = SceneObject::create("Car", &r);
    c.transform().setLocalPosition(at);
    c.transform().setLocalEulerAngles({0, yaw, 0});
    shadow(c, {0, 0, 0}, 0.2f, 0.32f, 0.25f);
    part(c, "Body", boxM({0.15f, 0.06f, 0.28f}), body, {0, G + 0.05f, 0});
    part(c, "Cabin", boxM({0.13f, 0.055f, 0.14f}), kWallWhite, {0, G + 0.105f, 0.015f});
    // The loop counter picks the corner: its parity gives the side, and the first two wheels go to
    // positive z. The centre is one radius above G, so the wheels touch the tile top.
    for (int i = 0; i < 4; ++i)
        part(c, "Wheel", cylM(0.034f, 0.024f, 8), kTyre,
             {i % 2 ? 0.075f : -0.075f, G + 0.034f, i < 2 ? 0.085f : -0.085f}, {0, 0, 90});
}

// A three-bladed rotor that turns for ever, facing the camera.
void rotor(SceneObject& r, glm::vec3 hubAt, float blade, float dps) {
    SceneObject& hub = SceneObject::create("Rotor", &r);
    hub.transform().setLocalPosition(hubAt);
    // Because of this turn the blades below are laid out in the hub's own xz plane, with angles
    // around its y axis, and still appear upright to the camera.
    hub.transform().setLocalEulerAngles({-90, 0, 0});  // its y axis looks at the camera
    part(hub, "Hub", sphereM(0.035f, 4, 6), kWhite, {0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        SceneObject& arm = SceneObject::create("Arm", &hub);
        // The arms stand at 15, 135 and 255 degrees. An arm carries the rotation alone, so its
        // blade can simply be moved outwards along the arm's z.
        arm.transform().setLocalEulerAngles({0, 120.0f * static_cast<float>(i) + 15.0f, 0});
        // The blade begins 0.025 from the centre, inside the hub's radius of 0.035, so it looks
        // attached. With a blade of 0.38 the tip is 0.405 out.
        part(arm, "Blade", boxM({0.04f, 0.014f, blade}), kWhite, {0, 0.012f, blade * 0.5f + 0.025f});
    }
    // The animator sits on the hub, so turning that one object carries all three arms with it.
    auto& anim = hub.addComponent<engine::Animator>();
    anim.addClip(engine::AnimationClip::spin("Spin", dps));
    anim.defaultClip = "Spin";
}

void smoke(SceneObject& r, glm::vec3 at, Color c, float rate = 5.0f) {
    SceneObject& s = SceneObject::create("Smoke", &r);
    s.transform().setLocalPosition(at);
    auto& ps = s.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = rate;
    ps.startSpeed = {0.08f, 0.14f};
    ps.startSize = {0.05f, 0.08f};
    // The puffs grow to three times their size while their opacity falls from 0.7 to 0, so they
    // thin out and do not pop away at the end.
    ps.endSizeFactor = 3.0f;
    ps.startLifetime = {1.4f, 2.0f};
    ps.startColor = c.withAlpha(0.7f);
    ps.endColor = c.withAlpha(0.0f);
    ps.spreadAngle = 12;
    // A puff lives at most 2 seconds, so the default rate of 5 keeps about 10 alive, well under
    // this limit.
    ps.maxParticles = 24;
    // A fixed seed gives each plume the same sequence, so a decoration looks the same whenever it
    // is built.
    ps.seed = 11;
    // Has to come after the settings above, since it runs the system with them. Two seconds is the
    // longest lifetime, so the plume is already full when it first appears.
    ps.simulate(2.0f);
}

// ---- houses -------------------------------------------------------------------------------

void villageHouse(SceneObject& r, SceneryTheme) {
    // The builders share one signature so that they fit in the Model table; those that look the
    // same in both themes leave the theme unnamed.
    house(r, {-0.04f, 0, 0.06f}, 0.52f, 0.4f, 0.32f, 0.2f, kWallCream, kRoofTerracotta);
    bush(r, {0.34f, 0, -0.3f});
    bush(r, {-0.34f, 0, -0.32f}, 0.8f);
}

void twoHouses(SceneObject& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    house(r, {-0.2f, 0, 0.14f}, 0.36f, 0.32f, 0.3f, 0.16f, urban ? kWallBlue : kWallPeach,
          urban ? kRoofSlate : kRoofBrown);
    house(r, {0.2f, 0, -0.14f}, 0.34f, 0.3f, 0.26f, 0.15f, urban ? kWallLilac : kWallYellow,
          urban ? kRoofViolet : kRoofTerracotta, true);
}

void rowHouses(SceneObject& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    const Color walls[3] = {urban ? kWallBlue : kWallPeach, urban ? kWallLilac : kWallCream,
                            urban ? kWallWhite : kWallYellow};
    const Color roofs[3] = {urban ? kRoofSlate : kRoofTerracotta, urban ? kRoofViolet : kRoofBrown,
                            urban ? kRoofSlate : kRoofTerracotta};
    // Houses 0.25 wide stand 0.26 apart, so the eaves of neighbours overlap. The middle house has
    // walls of 0.39 against 0.34, which keeps the overlapping roofs at different heights. It is
    // also the one with a lit window.
    for (int i = 0; i < 3; ++i)
        house(r, {-0.26f + 0.26f * static_cast<float>(i), 0, 0.04f}, 0.25f, 0.42f,
              0.34f + 0.05f * static_cast<float>(i % 2), 0.15f, walls[i], roofs[i], i == 1);
}

void cubeHouse(SceneObject& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    // With 3 columns and every third pane lit, panes 0 and 3 glow: the first column on both
    // floors. A litEvery equal to the number of columns always gives one lit column.
    block(r, {-0.06f, 0, 0.08f}, {0.5f, 0.38f, 0.44f}, urban ? kWallWhite : kWallCream,
          urban ? kRoofViolet : kRoofBrown, 3, 2, 3);
    car(r, {0.33f, 0, -0.2f}, urban ? kCarBlue : kCarRed);
}

void farmhouse(SceneObject& r, SceneryTheme) {
    house(r, {0.04f, 0, 0.1f}, 0.58f, 0.38f, 0.32f, 0.2f, kWallCream, kRoofBrown);
    // The chimney starts at G + 0.40, inside the roof whose ridge is at G + 0.52, and ends at G +
    // 0.56. The smoke starts 0.01 above that, so the two positions belong together.
    part(r, "Chimney", boxM({0.06f, 0.16f, 0.06f}), kRoofBrown, {0.22f, G + 0.48f, 0.12f});
    smoke(r, {0.22f, G + 0.57f, 0.12f}, Color::rgb(0xf0efea), 3.0f);
    part(r, "Fence", boxM({0.76f, 0.05f, 0.02f}), kWhite, {0, G + 0.05f, -0.36f});
}

// ---- green city blocks ------------------------------------------------------------------------

void gardenApartments(SceneObject& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    // Four columns with litEvery 4 and litFrom 1 light panes 3, 7, 11 and 15, the last column on
    // each of the four floors.
    block(r, {0, 0, 0.08f}, {0.6f, 0.62f, 0.42f}, urban ? kWallLilac : kWallCream, kLeafLight, 4, 4, 4, 1);
    // Both bushes stand on the roof. The cap ends at 0.685, and 0.655 plus the bush's own lift of
    // 0.045 puts its centre at 0.70, so it is partly sunk in. A change of the block's height must
    // move them too.
    bush(r, {-0.16f, 0.655f, 0.1f}, 1.0f, kLeaf);
    bush(r, {0.14f, 0.655f, 0.14f}, 1.2f, kLeafDark);
    roundTree(r, {-0.34f, 0, -0.3f}, 0.7f);
    bush(r, {0.34f, 0, -0.32f}, 0.9f, kBlossom);
}

void fountainSquare(SceneObject& r, SceneryTheme) {
    part(r, "Paving", boxM({0.72f, 0.01f, 0.72f}), kPlaza, {0, G + 0.005f, 0});
    part(r, "Basin", cylM(0.2f, 0.06f, 12), kMetal, {0, G + 0.03f, 0});
    // The disc is centred on the basin's rim, so its top lies 0.005 above it and the water is
    // visible from above.
    part(r, "Water", cylM(0.17f, 0.01f, 12), kWater, {0, G + 0.06f, 0});
    part(r, "Spout", cylM(0.03f, 0.16f, 6), kMetal, {0, G + 0.1f, 0});
    for (int i = 0; i < 4; ++i)
        roundTree(r, {i % 2 ? 0.33f : -0.33f, 0, i < 2 ? 0.33f : -0.33f}, 0.62f, i % 2 ? kLeafLight : kLeaf);
}

void houseWithGarden(SceneObject& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    house(r, {-0.14f, 0, 0.12f}, 0.4f, 0.34f, 0.3f, 0.16f, urban ? kWallBlue : kWallPeach,
          urban ? kRoofSlate : kRoofTerracotta, true);
    roundTree(r, {0.28f, 0, 0.22f}, 1.0f);
    part(r, "Hedge", boxM({0.76f, 0.07f, 0.06f}), kLeafDark, {0, G + 0.035f, -0.35f});
    bush(r, {0.26f, 0, -0.14f}, 0.8f, kBlossom);
}

void pocketPark(SceneObject& r, SceneryTheme) {
    part(r, "Path", boxM({0.14f, 0.008f, 0.9f}), kPlaza, {0, G + 0.004f, 0});
    roundTree(r, {-0.25f, 0, 0.22f}, 1.0f);
    roundTree(r, {0.26f, 0, -0.2f}, 0.9f, kLeafLight);
    pine(r, {0.26f, 0, 0.26f}, 0.7f, kLeafDark);
    part(r, "Bench", boxM({0.16f, 0.04f, 0.06f}), kDoor, {-0.16f, G + 0.03f, -0.22f});
    bush(r, {-0.32f, 0, -0.32f});
}

// ---- downtown -----------------------------------------------------------------------------

void glassTower(SceneObject& r, SceneryTheme) {
    const float h = 1.2f;
    shadow(r, {0, 0, 0}, 0.62f, 0.62f, 0.28f);
    part(r, "Tower", boxM({0.42f, h, 0.42f}), kGlass, {0, G + h * 0.5f, 0});
    // One column of nine wide panes makes the floor bands; the width of 0 is not used for a single
    // column. The bands are 0.13 apart, and numbers 3 and 7 are lit.
    part(r, "Bands", panes(0, h - 0.16f, 1, 9, 0.38f, 0.04f, 4, 1), Color::white(),
         {0, G + h * 0.5f, -0.214f});
    part(r, "Crown", boxM({0.32f, 0.07f, 0.32f}), kWallWhite, {0, G + h + 0.035f, 0});
    part(r, "Mast", cylM(0.01f, 0.16f, 5), kMetal, {0.08f, G + h + 0.14f, 0});
}

void officeBlock(SceneObject& r, SceneryTheme) {
    block(r, {0, 0, 0.05f}, {0.64f, 0.92f, 0.5f}, kOffice, kRoofViolet, 5, 6, 6, 2);
    // The front of the block is at z = 0.05 - 0.25 = -0.2. The entrance, 0.06 deep and centred at
    // -0.23, ends exactly there.
    part(r, "Entrance", boxM({0.18f, 0.12f, 0.06f}), kGlassViolet, {0, G + 0.06f, -0.23f});
}

void twinTowers(SceneObject& r, SceneryTheme) {
    block(r, {-0.17f, 0, 0.08f}, {0.3f, 1.2f, 0.34f}, kTower, kWallWhite, 2, 9, 5);
    block(r, {0.19f, 0, -0.1f}, {0.28f, 0.78f, 0.3f}, kGlassViolet, kWallWhite, 2, 6, 4, 2);
}

void steppedTower(SceneObject& r, SceneryTheme) {
    block(r, {0, 0, 0}, {0.64f, 0.42f, 0.58f}, kWallWhite, kRoofSlate, 5, 2, 6);
    // Each stage stands on the one below: the base with its cap ends at G + 0.455, this box spans
    // 0.45 to 0.87 above G, the next 0.87 to 1.19, and the spire goes on to 1.41. Changing one
    // height means moving everything above it.
    part(r, "Middle", boxM({0.46f, 0.42f, 0.42f}), kTower, {0, G + 0.66f, 0.03f});
    part(r, "Top", boxM({0.3f, 0.32f, 0.28f}), kGlass, {0, G + 1.03f, 0.05f});
    part(r, "Spire", coneM(0.06f, 0.22f, 6), kWallWhite, {0, G + 1.3f, 0.05f});
}

// In the countryside, "downtown" is the village centre and the farm industry around it.
void bellTower(SceneObject& r, SceneryTheme) {
    shadow(r, {0, 0, 0}, 0.8f, 0.8f, 0.22f);
    part(r, "Nave", boxM({0.36f, 0.34f, 0.54f}), kWallCream, {-0.1f, G + 0.17f, 0.06f});
    // gableRoof runs its ridge along x, so the roof is turned by 90 degrees to follow the nave.
    // After the turn its 0.62 covers the nave's depth of 0.54 and its 0.42 the width of 0.36.
    part(r, "NaveRoof", gableRoof(0.62f, 0.42f, 0.18f), kRoofTerracotta, {-0.1f, G + 0.34f, 0.06f},
         {0, 90, 0});
    part(r, "Tower", boxM({0.18f, 0.78f, 0.18f}), kWallCream, {0.24f, G + 0.39f, -0.12f});
    part(r, "Bells", boxM({0.11f, 0.1f, 0.01f}), kWindow, {0.24f, G + 0.66f, -0.214f});
    part(r, "Spire", pyramidRoof(0.22f, 0.22f, 0.22f), kRoofTerracotta, {0.24f, G + 0.78f, -0.12f});
}

void grainSilos(SceneObject& r, SceneryTheme) {
    shadow(r, {0, 0, 0.05f}, 0.86f, 0.6f, 0.24f);
    for (int i = 0; i < 3; ++i) {
        const float x = -0.25f + 0.25f * static_cast<float>(i);
        part(r, "Silo", cylM(0.11f, 0.74f, 10), kMetal, {x, G + 0.37f, 0.12f});
        // The silo ends at G + 0.74 and the cone is 0.1 high, so its centre at 0.79 sets its base
        // on the rim. It is 0.01 wider in radius for a small overhang.
        part(r, "Cap", coneM(0.12f, 0.1f, 10), kWhite, {x, G + 0.79f, 0.12f});
    }
    part(r, "Shed", boxM({0.64f, 0.18f, 0.18f}), kBarn, {0, G + 0.09f, -0.22f});
}

void waterTower(SceneObject& r, SceneryTheme) {
    shadow(r, {0, 0, 0}, 0.5f, 0.5f, 0.22f);
    for (int i = 0; i < 4; ++i)
        part(r, "Leg", cylM(0.014f, 0.62f, 5), kMetal,
             {i % 2 ? 0.12f : -0.12f, G + 0.31f, i < 2 ? 0.12f : -0.12f});
    // Legs, tank and lid are stacked by their centres: the legs end at G + 0.62, the tank at 0.86
    // and the lid at 0.96.
    part(r, "Tank", cylM(0.2f, 0.24f, 12), kWallBlue, {0, G + 0.74f, 0});
    part(r, "Lid", coneM(0.21f, 0.1f, 12), kWhite, {0, G + 0.91f, 0});
    roundTree(r, {-0.32f, 0, -0.32f}, 0.7f);
}

// ---- trees and parks ------------------------------------------------------------------------

void pineTrio(SceneObject& r, SceneryTheme) {
    pine(r, {-0.2f, 0, 0.2f}, 1.15f);
    pine(r, {0.22f, 0, 0.12f}, 0.95f, kLeafDark);
    pine(r, {-0.02f, 0, -0.22f}, 0.85f);
}

void roundTrees(SceneObject& r, SceneryTheme) {
    roundTree(r, {-0.18f, 0, 0.2f}, 1.2f);
    roundTree(r, {0.24f, 0, 0.02f}, 0.95f, kLeafLight);
    bush(r, {-0.25f, 0, -0.26f});
    bush(r, {0.1f, 0, -0.32f}, 0.8f, kLeafDark);
}

void pondPark(SceneObject& r, SceneryTheme) {
    // The scale stretches the round disc into an oval 0.6 wide and 0.45 deep, without a mesh of
    // its own shape.
    part(r, "Pond", cylM(0.25f, 0.012f, 14), kWater, {0.0f, G + 0.006f, 0.02f}, {}, {1.2f, 1, 0.9f});
    roundTree(r, {-0.32f, 0, 0.3f}, 0.8f);
    roundTree(r, {0.33f, 0, -0.3f}, 0.7f, kLeafLight);
    rock(r, {0.3f, 0, 0.22f});
    bush(r, {-0.3f, 0, -0.3f}, 0.9f, kBlossom);
}

void flowerMeadow(SceneObject& r, SceneryTheme) {
    const Color flowers[3] = {kBlossom, kWindowLit, Color::rgb(0xb39ae8)};
    // The bushes zigzag between two rows while the colours repeat every three. Since 3 is odd,
    // each colour appears once in each row.
    for (int i = 0; i < 6; ++i)
        bush(r, {-0.3f + 0.12f * static_cast<float>(i), 0, (i % 2 ? 0.06f : -0.24f)}, 0.55f, flowers[i % 3]);
    roundTree(r, {0.18f, 0, 0.26f}, 1.1f);
}

// ---- fields and barns ---------------------------------------------------------------------------

// Crop rows across the cell, one mesh; `tall` rows of ripe wheat, else sprouts on soil.
void cropField(SceneObject& r, bool tall) {
    // The key holds just the flag, so there are two field meshes at most, shared by all fields of
    // their kind.
    auto mesh = cached(fmt::format("crops {}", tall), [&] {
        auto m = std::make_shared<Mesh>();
        auto furrow = Mesh::box({0.86f, 0.012f, 0.1f});
        auto row = Mesh::box({0.82f, tall ? 0.07f : 0.03f, 0.05f});
        for (int i = 0; i < 8; ++i) {
            // Eight rows 0.107 apart run from z -0.375 to 0.374. The furrows are 0.1 deep, which
            // leaves a thin gap of 0.007 between them.
            const float z = -0.375f + 0.107f * static_cast<float>(i);
            m->append(*furrow, {0, 0.006f, z}, kSoil);
            // The offset is the furrow's thickness plus half the row's height, 0.035 for 0.07 or
            // 0.015 for 0.03, so the plants stand on the soil. The half heights have to follow the
            // box above.
            m->append(*row, {0, 0.012f + (tall ? 0.035f : 0.015f), z}, tall ? kWheat : kSprout);
        }
        m->recalculateBounds();
        return MeshPtr(m);
    });
    part(r, "Field", mesh, Color::white(), {0, G, 0});
}

void wheatField(SceneObject& r, SceneryTheme) {
    cropField(r, true);
}

void sproutField(SceneObject& r, SceneryTheme) {
    cropField(r, false);
    part(r, "Scarecrow", boxM({0.025f, 0.22f, 0.025f}), kTrunk, {0.3f, G + 0.12f, 0.3f});
    part(r, "Arms", boxM({0.15f, 0.025f, 0.025f}), kBarn, {0.3f, G + 0.19f, 0.3f});
    part(r, "Hat", coneM(0.05f, 0.05f, 6), kHay, {0.3f, G + 0.26f, 0.3f});
}

void redBarn(SceneObject& r, SceneryTheme) {
    shadow(r, {-0.08f, 0, 0.06f}, 0.62f, 0.5f, 0.24f);
    part(r, "Barn", boxM({0.44f, 0.34f, 0.34f}), kBarn, {-0.1f, G + 0.17f, 0.08f});
    part(r, "Roof", gableRoof(0.48f, 0.42f, 0.2f), kRoofBrown, {-0.1f, G + 0.34f, 0.08f});
    part(r, "Doors", boxM({0.18f, 0.22f, 0.01f}), kWhite, {-0.1f, G + 0.11f, -0.095f});
    // This smaller panel lies 0.005 in front of the white one, which stays visible as a frame:
    // 0.02 at the sides and 0.04 at the top.
    part(r, "DoorsIn", boxM({0.14f, 0.18f, 0.01f}), kRoofBrown, {-0.1f, G + 0.09f, -0.1f});
    part(r, "Silo", cylM(0.085f, 0.56f, 10), kMetal, {0.28f, G + 0.28f, 0.16f});
    // A full sphere centred on the silo's rim; its lower half is hidden inside, so it reads as a
    // dome.
    part(r, "Dome", sphereM(0.085f, 4, 10), kRoofTerracotta, {0.28f, G + 0.56f, 0.16f});
    for (int i = 0; i < 2; ++i)
        part(r, "Bale", cylM(0.06f, 0.1f, 8), kHay, {0.14f + 0.15f * static_cast<float>(i), G + 0.06f, -0.3f},
             {0, 0, 90});
}

void hayBales(SceneObject& r, SceneryTheme) {
    part(r, "Stubble", boxM({0.84f, 0.01f, 0.84f}), Color::rgb(0xd8c27a), {0, G + 0.005f, 0});
    const glm::vec2 at[5] = {{-0.25f, 0.22f}, {0.05f, 0.3f}, {0.28f, 0.02f}, {-0.1f, -0.12f}, {0.22f, -0.3f}};
    for (const auto& p : at) {
        shadow(r, {p.x, 0, p.y}, 0.2f, 0.16f, 0.22f);
        // A radius of 0.075 and a centre at G + 0.075 let the lying bale touch the ground.
        part(r, "Bale", cylM(0.075f, 0.12f, 8), kHay, {p.x, G + 0.075f, p.y}, {0, 0, 90});
    }
}

void orchard(SceneObject& r, SceneryTheme) {
    for (int i = 0; i < 9; ++i) {
        // Column from the remainder, row from the division: nine trees in a 3 × 3 grid, 0.28
        // apart. Trees 1 and 5 are the blossoming ones.
        const float x = -0.28f + 0.28f * static_cast<float>(i % 3),
                    z = 0.28f - 0.28f * static_cast<float>(i / 3);
        roundTree(r, {x, 0, z}, 0.6f, i % 4 == 1 ? kBlossom : kLeafLight);
    }
}

void greenhouse(SceneObject& r, SceneryTheme) {
    part(r, "Beds", boxM({0.8f, 0.04f, 0.18f}), kSoil, {0, G + 0.02f, -0.28f});
    // The beds end at y 0.07. Raised by 0.03, the sprouts have their centre at 0.057 and their top
    // at 0.093, so they show above the soil.
    for (int i = 0; i < 4; ++i) bush(r, {-0.3f + 0.2f * static_cast<float>(i), 0.03f, -0.28f}, 0.6f, kSprout);
    shadow(r, {0, 0, 0.14f}, 0.74f, 0.5f, 0.16f);
    part(r, "Glass", boxM({0.6f, 0.26f, 0.36f}), Color::rgb(0xcfe6f2), {0, G + 0.13f, 0.14f});
    part(r, "Roof", gableRoof(0.62f, 0.38f, 0.12f), Color::rgb(0xe6f3fa), {0, G + 0.26f, 0.14f});
}

// ---- natural park ------------------------------------------------------------------------

void pineForest(SceneObject& r, SceneryTheme) {
    const glm::vec3 at[5] = {
        {-0.26f, 0, 0.26f}, {0.12f, 0, 0.3f}, {0.3f, 0, -0.04f}, {-0.18f, 0, -0.1f}, {0.08f, 0, -0.3f}};
    const float s[5] = {1.15f, 0.95f, 1.05f, 0.9f, 0.8f};
    for (int i = 0; i < 5; ++i) pine(r, at[i], s[i], i % 2 ? kLeafDark : kPine);
}

void lake(SceneObject& r, SceneryTheme) {
    // The sand disc is 0.05 larger in radius than the water and has the same stretch, so a rim
    // shows all round. Its top is at G + 0.009 and the water's at G + 0.014, which keeps the water
    // on top.
    part(r, "Shore", cylM(0.38f, 0.01f, 14), Color::rgb(0xe3d6a8), {0, G + 0.004f, 0.02f}, {},
         {1.1f, 1, 0.85f});
    part(r, "Lake", cylM(0.33f, 0.012f, 14), kWater, {0, G + 0.008f, 0.02f}, {}, {1.1f, 1, 0.85f});
    for (int i = 0; i < 4; ++i)
        part(r, "Reed", cylM(0.009f, 0.16f, 4), kReed,
             {0.3f + 0.03f * static_cast<float>(i % 2), G + 0.08f, -0.2f + 0.04f * static_cast<float>(i)});
    rock(r, {-0.32f, 0, -0.26f}, 1.2f);
    pine(r, {-0.34f, 0, 0.32f}, 0.7f);
}

void hill(SceneObject& r, SceneryTheme) {
    shadow(r, {0, 0, 0.04f}, 0.9f, 0.8f, 0.2f);
    part(r, "Hill", coneM(0.43f, 0.4f, 9), kMeadowDeep, {0, G + 0.2f, 0.04f}, {}, {1.0f, 1.0f, 0.9f});
    // The hill's tip is at 0.43, so a foot at 0.3 near the middle plants the tree inside the cone
    // with its crown rising above the tip.
    pine(r, {0.04f, 0.3f, 0.08f}, 0.62f);
    rock(r, {-0.32f, 0, -0.3f});
    rock(r, {0.33f, 0, -0.27f}, 0.8f);
}

void birchGrove(SceneObject& r, SceneryTheme) {
    const glm::vec3 at[4] = {{-0.24f, 0, 0.22f}, {0.2f, 0, 0.26f}, {-0.06f, 0, -0.06f}, {0.26f, 0, -0.26f}};
    for (int i = 0; i < 4; ++i) {
        shadow(r, at[i], 0.24f, 0.24f, 0.18f);
        part(r, "Birch", cylM(0.018f, 0.38f, 5), kBirch, at[i] + glm::vec3(0, G + 0.19f, 0));
        part(r, "Leaves", sphereM(0.1f, 4, 7), i % 2 ? kLeafLight : Color::rgb(0xa8d46a),
             at[i] + glm::vec3(0, G + 0.42f, 0), {}, {1, 1.3f, 1});
    }
    bush(r, {-0.3f, 0, -0.32f}, 0.8f, kBlossom);
}

// ---- specials -----------------------------------------------------------------------------

void biogasDigester(SceneObject& r, SceneryTheme) {
    part(r, "Pad", boxM({0.88f, 0.01f, 0.84f}), kConcrete, {0, G + 0.005f, 0});
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 0.2f : -0.2f;
        shadow(r, {x, 0, 0.12f}, 0.48f, 0.48f, 0.24f);
        part(r, "Tank", cylM(0.19f, 0.2f, 14), kTank, {x, G + 0.1f, 0.12f});
        // The sphere has the radius of the tank and is centred on its rim; flattened to 0.65, its
        // visible half rises about 0.12.
        part(r, "Dome", sphereM(0.19f, 5, 12), kDome, {x, G + 0.2f, 0.12f}, {}, {1, 0.65f, 1});
    }
    part(r, "Pipe", boxM({0.2f, 0.03f, 0.03f}), kMetal, {0, G + 0.12f, 0.12f});
    part(r, "Plant", boxM({0.22f, 0.16f, 0.16f}), kWallWhite, {-0.17f, G + 0.08f, -0.26f});
    part(r, "Stripe", boxM({0.22f, 0.035f, 0.01f}), kKorvelGreen, {-0.17f, G + 0.12f, -0.345f});
    part(r, "Flare", cylM(0.016f, 0.38f, 5), kMetal, {0.3f, G + 0.19f, -0.24f});
    // The mast ends at G + 0.38 and the flame reaches down to 0.368, so it sits around the tip.
    // The component lookups below rely on part having added a MeshRenderer.
    SceneObject& flame = part(r, "Flame", sphereM(0.032f, 3, 6), kFlame, {0.3f, G + 0.4f, -0.24f});
    flame.component<MeshRenderer>()->emission = Color(0.6f, 0.3f, 0.05f);
    flame.component<MeshRenderer>()->glow = 2.0f;
}

void windTurbine(SceneObject& r, SceneryTheme) {
    shadow(r, {0.05f, 0, 0.1f}, 0.22f, 0.5f, 0.2f);
    part(r, "Mast", coneM(0.05f, 1.0f, 7), kWhite, {0, G + 0.5f, 0.05f});
    part(r, "Nacelle", boxM({0.08f, 0.07f, 0.16f}), kWhite, {0, G + 0.96f, 0.03f});
    // The hub shares the nacelle's height and sits just in front of it. The blade tips pass 0.405
    // away, so they stay inside the cell at the sides and 0.585 above the tile at their lowest
    // point.
    rotor(r, {0, G + 0.96f, -0.06f}, 0.38f, 70.0f);
    part(r, "Base", cylM(0.09f, 0.03f, 8), kConcrete, {0, G + 0.015f, 0.05f});
    bush(r, {-0.3f, 0, -0.3f}, 0.8f);
    bush(r, {0.32f, 0, 0.3f}, 0.7f, kLeaf);
}

void solarRoofHouse(SceneObject& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    const float w = 0.54f, d = 0.44f, wallH = 0.3f, roofH = 0.2f;
    house(r, {0, 0, 0.06f}, w, d, wallH, roofH, urban ? kWallWhite : kWallCream,
          urban ? kRoofSlate : kRoofTerracotta, true);
    // The panels lie on the front slope, towards the sun.
    const float run = (d + 0.1f) * 0.5f;
    // run and roofH are the two legs of the front slope. The 0.1 above repeats the eave allowance
    // that house gives its roof, so both must change together. Here run is 0.27 and the angle
    // about 36.5 degrees.
    const float slope = glm::degrees(std::atan2(roofH, run));
    // The middle of the front slope lies at half the roof height and half the run, forward of the
    // house centre at z 0.06. The extra 0.012 lifts the panels clear of the roof surface.
    const glm::vec3 mid(0, G + wallH + roofH * 0.5f + 0.012f, 0.06f - run * 0.5f);
    // A negative angle around x raises the back edge, which matches a slope that climbs from the
    // front eave to the ridge.
    part(r, "Panels", boxM({w - 0.06f, 0.012f, 0.22f}), kSolar, mid, {-slope, 0, 0});
    part(r, "PanelLines", boxM({w - 0.04f, 0.014f, 0.014f}), kSolarFrame, mid + glm::vec3(0, 0.002f, 0),
         {-slope, 0, 0});
    bush(r, {0.34f, 0, -0.33f});
}

void solarField(SceneObject& r, SceneryTheme) {
    // Three rows at z 0.27, 0.01 and -0.25. The frame bar uses the same tilt as its panel and is
    // slightly thicker, so it shows as a line across it.
    for (int i = 0; i < 3; ++i) {
        const float z = 0.27f - 0.26f * static_cast<float>(i);
        shadow(r, {0, 0, z + 0.04f}, 0.86f, 0.16f, 0.22f);
        part(r, "Legs", boxM({0.72f, 0.08f, 0.02f}), kMetal, {0, G + 0.04f, z + 0.03f});
        part(r, "Panel", boxM({0.82f, 0.016f, 0.19f}), kSolar, {0, G + 0.1f, z}, {-28, 0, 0});
        part(r, "Frame", boxM({0.84f, 0.018f, 0.014f}), kSolarFrame, {0, G + 0.102f, z}, {-28, 0, 0});
    }
}

void biomethaneStation(SceneObject& r, SceneryTheme) {
    part(r, "Forecourt", boxM({0.86f, 0.008f, 0.6f}), kAsphalt, {0, G + 0.004f, -0.12f});
    shadow(r, {0, 0, -0.12f}, 0.8f, 0.42f, 0.2f);
    for (int i = 0; i < 2; ++i)
        part(r, "Pole", cylM(0.02f, 0.36f, 6), kWhite, {i ? 0.28f : -0.28f, G + 0.18f, -0.12f});
    // The poles end at G + 0.36, where the canopy, 0.05 thick around 0.385, begins.
    part(r, "Canopy", boxM({0.74f, 0.05f, 0.38f}), kKorvelGreen, {0, G + 0.385f, -0.12f});
    part(r, "CanopyEdge", boxM({0.74f, 0.02f, 0.01f}), kWhite, {0, G + 0.385f, -0.315f});
    for (int i = 0; i < 2; ++i)
        part(r, "Pump", boxM({0.08f, 0.16f, 0.07f}), kWallWhite, {i ? 0.11f : -0.11f, G + 0.08f, -0.12f});
    part(r, "Kiosk", boxM({0.32f, 0.2f, 0.16f}), kWallWhite, {-0.1f, G + 0.1f, 0.3f});
    // Three panes with every second one lit: the outer two glow and the middle one stays dark. The
    // z of 0.218 is just in front of the kiosk's front at 0.22.
    part(r, "KioskGlass", panes(0.16f, 0, 3, 1, 0.06f, 0.08f, 2), Color::white(), {-0.1f, G + 0.11f, 0.218f});
    part(r, "Storage", cylM(0.06f, 0.26f, 8), kTank, {0.28f, G + 0.06f, 0.3f}, {0, 0, 90});
}

void evCharging(SceneObject& r, SceneryTheme) {
    part(r, "Parking", boxM({0.8f, 0.008f, 0.74f}), kAsphalt, {0, G + 0.004f, 0});
    // The three lines at -0.3, 0 and 0.3 border two bays. The chargers and cars below stand at
    // -0.15 and 0.15, the middles of those bays.
    for (int i = 0; i < 3; ++i)
        part(r, "Line", boxM({0.018f, 0.01f, 0.34f}), kWhite,
             {-0.3f + 0.3f * static_cast<float>(i), G + 0.009f, -0.12f});
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 0.15f : -0.15f;
        part(r, "Charger", boxM({0.07f, 0.2f, 0.05f}), kWallWhite, {x, G + 0.1f, 0.2f});
        SceneObject& light =
            part(r, "ChargerLight", boxM({0.05f, 0.035f, 0.01f}), kChargerGlow, {x, G + 0.16f, 0.172f});
        light.component<MeshRenderer>()->emission = Color(0.1f, 0.5f, 0.3f);
    }
    car(r, {-0.15f, 0, -0.1f}, kCarBlue);
    car(r, {0.15f, 0, -0.12f}, Color::rgb(0xf2efe9));
}

void solarRooftops(SceneObject& r, SceneryTheme) {
    block(r, {0, 0, 0.08f}, {0.62f, 0.44f, 0.46f}, kWallLilac, kRoofSlate, 4, 3, 3);
    // The cap ends at G + 0.475. A panel tilted by 25 degrees dips about 0.038 below its centre,
    // so 0.52 keeps its low edge just above the roof.
    for (int i = 0; i < 2; ++i)
        part(r, "Panel", boxM({0.52f, 0.014f, 0.15f}), kSolar,
             {0, G + 0.52f, -0.02f + 0.19f * static_cast<float>(i)}, {-25, 0, 0});
    bush(r, {-0.34f, 0, -0.32f});
}

// ---- the lists ------------------------------------------------------------------------------

using Builder = void (*)(SceneObject&, SceneryTheme);
// `name` becomes the prefab's name, which byName compares. The pointer refers to a string literal,
// so a Model can be copied and dropped freely.
struct Model {
    const char* name;
    Builder build;
};

// A name may stand in more than one list, and the same builder then gets different ground: in the
// urban theme "Garden House" is both a CITY and a CITY_GREEN model.
std::vector<Model> modelsOf(BlockType type, SceneryTheme theme) {
    const bool urban = theme == SceneryTheme::Urban;
    switch (type) {
        case BlockType::CITY:
            if (urban)
                return {{"Row Houses", rowHouses},
                        {"Two Houses", twoHouses},
                        {"Cube House", cubeHouse},
                        {"Garden House", houseWithGarden}};
            return {{"Village House", villageHouse},
                    {"Two Houses", twoHouses},
                    {"Row Houses", rowHouses},
                    {"Farmhouse", farmhouse}};
        case BlockType::CITY_GREEN:
            return {{"Garden Apartments", gardenApartments},
                    {"Fountain Square", fountainSquare},
                    {"Garden House", houseWithGarden},
                    {"Pocket Park", pocketPark}};
        case BlockType::CITY_DOWNTOWN:
            if (urban)
                return {{"Glass Tower", glassTower},
                        {"Office Block", officeBlock},
                        {"Twin Towers", twinTowers},
                        {"Stepped Tower", steppedTower}};
            return {{"Bell Tower", bellTower},
                    {"Grain Silos", grainSilos},
                    {"Water Tower", waterTower},
                    {"Cube House", cubeHouse}};
        case BlockType::GREEN:
            return {{"Pine Trio", pineTrio},
                    {"Round Trees", roundTrees},
                    {"Pond Park", pondPark},
                    {"Flower Meadow", flowerMeadow}};
        case BlockType::COUNTRY:
            if (urban)
                return {{"Greenhouse", greenhouse}, {"Orchard", orchard}, {"Sprout Field", sproutField}};
            return {{"Wheat Field", wheatField},
                    {"Sprout Field", sproutField},
                    {"Red Barn", redBarn},
                    {"Hay Bales", hayBales},
                    {"Orchard", orchard}};
        case BlockType::NATURAL_PARK:
            return {{"Pine Forest", pineForest}, {"Lake", lake}, {"Hill", hill}, {"Birch Grove", birchGrove}};
        case BlockType::SPECIALS:
            if (urban)
                return {{"Solar Roof House", solarRoofHouse},
                        {"Solar Rooftops", solarRooftops},
                        {"EV Charging", evCharging},
                        {"Wind Turbine", windTurbine}};
            return {{"Biogas Digester", biogasDigester},
                    {"Wind Turbine", windTurbine},
                    {"Biomethane Station", biomethaneStation},
                    {"Solar Field", solarField},
                    {"Solar Roof House", solarRoofHouse}};
    }
    // Reached only for a value outside the listed block types; the category is then empty.
    return {};
}

engine::Prefab prefabOf(const Model& model, BlockType type, SceneryTheme theme) {
    // The pointer is copied out because the prefab keeps the function for later, while `model`
    // lives in a temporary list that is gone once category has finished its loop.
    const Builder build = model.build;
    return engine::Prefab(model.name, [build, type, theme](SceneObject& root) {
        ground(root, type, theme);
        build(root, theme);
        // Must stay last: setLayer walks the children that exist at that moment, so pieces added
        // after it would keep their old layer.
        Decorations::setLayer(root, Decorations::LAYER);
    });
}

// Also the search order of byName. A new block type needs an entry here as well as in ground,
// modelsOf and fill.
constexpr BlockType kAllTypes[] = {BlockType::CITY,    BlockType::CITY_GREEN, BlockType::CITY_DOWNTOWN,
                                   BlockType::GREEN,   BlockType::COUNTRY,    BlockType::NATURAL_PARK,
                                   BlockType::SPECIALS};

}  // namespace

const std::vector<engine::Prefab>& Decorations::category(BlockType type, SceneryTheme theme) {
    // Guards the building of the lists. It is a different mutex from the one in cached.
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::vector<engine::Prefab>> lists;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(static_cast<int>(type), static_cast<int>(theme));
    auto it = lists.find(key);
    if (it == lists.end()) {
        std::vector<engine::Prefab> prefabs;
        for (const Model& m : modelsOf(type, theme)) prefabs.push_back(prefabOf(m, type, theme));
        // Each list is built on first request and not changed or erased afterwards. A std::map
        // keeps its elements in place, so the returned reference stays valid after the lock is
        // released and when other lists are added.
        it = lists.emplace(key, std::move(prefabs)).first;
    }
    return it->second;
}

// The first match in the order of kAllTypes wins. "Garden House" gives the CITY prefab on a
// sidewalk tile in the urban theme, but the CITY_GREEN one in the rural theme, where CITY does not
// list it.
engine::Prefab Decorations::byName(const std::string& name, SceneryTheme theme) {
    for (BlockType t : kAllTypes)
        for (const engine::Prefab& p : category(t, theme))
            if (p.name() == name) return p;
    // An unknown name, or one the theme does not offer, gives a default-constructed prefab and no
    // error.
    return {};
}

// Replaces the seven category lists of `a`, so calling it again with another theme switches them
// all over.
void Decorations::fill(Autogen& a, SceneryTheme theme) {
    a.city = category(BlockType::CITY, theme);
    a.city_green = category(BlockType::CITY_GREEN, theme);
    a.city_downtown = category(BlockType::CITY_DOWNTOWN, theme);
    a.green = category(BlockType::GREEN, theme);
    a.country = category(BlockType::COUNTRY, theme);
    a.natural_park = category(BlockType::NATURAL_PARK, theme);
    a.specials = category(BlockType::SPECIALS, theme);
}

engine::Color Decorations::backdropColor(SceneryTheme theme) {
    return theme == SceneryTheme::Urban ? kAsphalt : kMeadowDeep;
}

SceneObject& Decorations::backdrop(SceneObject* parent, SceneryTheme theme) {
    // Many small quads rather than one huge one: the renderer drops a triangle with a corner
    // outside the camera's clip range, so huge triangles would vanish.
    auto mesh = cached("backdrop", [] {
        auto m = std::make_shared<Mesh>();
        constexpr int n = 12;
        // Twelve quads of 8 units make a plane 96 units wide, reaching from -48 to 48 around the
        // parent's origin.
        constexpr float cell = 8.0f, half = n * cell * 0.5f;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Read before the four corners are added, so it is the index of this quad's first
                // corner. Corners are not shared between quads.
                const auto base = static_cast<std::uint32_t>(m->vertices.size());
                const float x0 = -half + cell * static_cast<float>(x),
                            z0 = -half + cell * static_cast<float>(z);
                m->vertices.insert(
                    m->vertices.end(),
                    {{x0, 0, z0}, {x0 + cell, 0, z0}, {x0 + cell, 0, z0 + cell}, {x0, 0, z0 + cell}});
                m->triangles.insert(m->triangles.end(),
                                    {base, base + 2, base + 1, base, base + 3, base + 2});  // facing up
            }
        m->recalculateBounds();
        return MeshPtr(m);
    });
    SceneObject& o = SceneObject::create("Backdrop", parent);
    // The mesh carries no tints and is the same for both themes; the colour comes from the
    // renderer, so one cached mesh is enough.
    auto& r = o.addComponent<MeshRenderer>(mesh, backdropColor(theme));
    r.sortingOrder = ORDER_BACKDROP;
    // Slightly below y 0, so it does not share a plane with the street marks, whose undersides are
    // at 0.
    o.transform().setLocalPosition({0, -0.01f, 0});
    setLayer(o, LAYER);
    return o;
}

namespace {

// A fixed per-cell draw: the far land looks the same on every visit.
uint32_t cellHash(int x, int z, uint32_t salt) {
    // Cells left of or before the origin have negative coordinates. Converting them to unsigned
    // wraps in a defined way, as do the multiplications, so the result is the same on every
    // platform.
    uint32_t h = static_cast<uint32_t>(x) * 0x9e3779b1u + static_cast<uint32_t>(z) * 0x85ebca77u + salt;
    // The shifts and multiplications spread each input bit over the whole word. farCell needs that
    // because it takes several separate choices from different bits of one hash.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

void farCell(Mesh& m, int x, int z, SceneryTheme theme) {
    // One hash per cell feeds all choices: the low end picks the patch, bits from 8 and 12 up the
    // offsets, and those from 20 and 24 up the variants and colours.
    const uint32_t h = cellHash(x, z, 0x51ed270bu);
    const glm::vec3 c(static_cast<float>(x), 0.0f, static_cast<float>(z));
    // Writes straight into the chunk's mesh, centred on the cell. Two triangles go in, so two
    // tints must follow, or the colours of everything after them would shift.
    auto quad = [&](float size, Color tint) {
        const float a = size * 0.5f;
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {c + glm::vec3(-a, 0.012f, -a), c + glm::vec3(a, 0.012f, -a),
                                             c + glm::vec3(a, 0.012f, a), c + glm::vec3(-a, 0.012f, a)});
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        m.triangleTints.insert(m.triangleTints.end(), {tint, tint});
    };
    // Gives -0.12 to 0.12 in steps of 0.06. The remainder is made signed before 2 is taken off; in
    // unsigned arithmetic 0 - 2 would wrap to a huge number.
    const float jx = static_cast<float>(static_cast<int>((h >> 8) % 5) - 2) * 0.06f;
    const float jz = static_cast<float>(static_cast<int>((h >> 12) % 5) - 2) * 0.06f;
    if (theme == SceneryTheme::Rural) {
        static const Color patches[6] = {kGround, Color::rgb(0x9bd274), kWheat, kSoil, kForestFloor, kGround};
        const int kind = static_cast<int>(h % 6);
        quad(0.96f, patches[kind]);
        // Forest floor always gets trees, and the plain green of kind 0 gets them in one case out
        // of three. Kind 5 has the same green but is reserved for farmsteads, so equal looking
        // patches differ in what stands on them.
        if (kind == 4 || (kind == 0 && (h >> 20) % 3 == 0)) {  // a copse
            // Built on first use and kept. append takes it as a source for many cells, so the
            // shape itself is never moved or tinted.
            static auto cone = Mesh::cone(0.15f, 0.4f, 7);
            m.append(*cone, c + glm::vec3(-0.18f + jx, 0.21f, 0.12f + jz), kPine);
            m.append(*cone, c + glm::vec3(0.16f + jx, 0.21f, -0.14f + jz), kLeafDark);
        } else if (kind == 5 && (h >> 20) % 2 == 0) {  // a farmstead
            static auto barn = Mesh::box({0.34f, 0.24f, 0.26f});
            m.append(*barn, c + glm::vec3(jx, 0.13f, jz), (h >> 24) % 2 ? kBarn : kWallCream);
        }
    } else {
        static const Color patches[5] = {kSidewalk, kLawn, kSidewalk, kPlaza, kSidewalk};
        const int kind = static_cast<int>(h % 5);
        quad(0.84f, patches[kind]);
        if (kind == 1) {
            static auto crown = Mesh::sphere(0.14f, 4, 7);
            m.append(*crown, c + glm::vec3(-0.15f + jx, 0.16f, 0.1f + jz), kLeaf);
            m.append(*crown, c + glm::vec3(0.17f + jx, 0.16f, -0.12f + jz), kLeafLight);
        } else if (kind == 0 || kind == 4) {
            static const Color walls[4] = {kOffice, kWallLilac, kTower, kWallBlue};
            // One of five heights: 0.25, 0.37, 0.49, 0.61 or 0.73. Because of this the box is made
            // for each cell and not kept as a static like the other shapes.
            const float height = 0.25f + 0.12f * static_cast<float>((h >> 20) % 5);
            auto tower = Mesh::box({0.56f, height, 0.5f});
            m.append(*tower, c + glm::vec3(jx * 0.5f, height * 0.5f + 0.012f, jz * 0.5f),
                     walls[(h >> 24) % 4]);
        }
    }
}

}  // namespace

SceneObject& Decorations::farLand(int width, int height, int rings, int margin, SceneryTheme theme) {
    SceneObject& root = SceneObject::create("Far Land");
    constexpr int chunk = 4;
    // The bounds include both ends. With width 10, rings 2 and margin 3, x runs from -5 to 14, and
    // the dressed part from -2 to 11.
    const int x0 = -rings - margin, x1 = width + rings - 1 + margin;
    const int z0 = -rings - margin, z1 = height + rings - 1 + margin;
    // True for the grid and the rings around it, which farLand leaves free. What remains is the
    // outer band of `margin` cells, so a margin of 0 gives a root without chunks.
    auto dressed = [&](int x, int z) {
        return x >= -rings && x <= width + rings - 1 && z >= -rings && z <= height + rings - 1;
    };
    // Up to 4 × 4 cells go into one mesh, so there is one object per chunk and not one per cell.
    // The limits on z and x cut the last chunks short where the land does not divide by 4.
    for (int cz = z0; cz <= z1; cz += chunk)
        for (int cx = x0; cx <= x1; cx += chunk) {
            auto mesh = std::make_shared<Mesh>();
            for (int z = cz; z < cz + chunk && z <= z1; ++z)
                for (int x = cx; x < cx + chunk && x <= x1; ++x)
                    if (!dressed(x, z)) farCell(*mesh, x, z, theme);
            // A chunk wholly inside the dressed area has nothing to draw. With width 10, height 8,
            // rings 2 and margin 3 that skips 6 of 25 chunks.
            if (mesh->triangles.empty()) continue;
            // The vertices already hold cell coordinates, so all chunks sit at the root's origin.
            // The meshes bypass the cache because they depend on the place and size of the land.
            part(root, "Far Chunk", mesh, Color::white(), {0, 0, 0}, {}, glm::vec3(1.0f), ORDER_TILE);
        }
    setLayer(root, LAYER);
    return root;
}

SceneObject& Decorations::board(const std::string& name, int width, int height, SceneryTheme theme) {
    SceneObject& o = SceneObject::create(name);
    // A size of 0 or less is treated as 1, so there is always a board. The 0.16 gives a border of
    // 0.08 around the cells.
    const float w = static_cast<float>(std::max(1, width)) + 0.16f,
                d = static_cast<float>(std::max(1, height)) + 0.16f;
    const Color top = theme == SceneryTheme::Urban ? Color::rgb(0xb7bdd0) : Color::rgb(0x9bd06f);
    const Color side = theme == SceneryTheme::Urban ? Color::rgb(0x7d84a0) : kEarth;
    // Not taken from the cache, because the vertices are moved below and a shared mesh would move
    // for everyone using it.
    auto mesh = twoTone(Mesh::roundedTile(w, 0.6f, d, 0.18f, 4), top, side);
    // Cell (c, r) is at (c, 0, height-1-r): the board's centre is the grid's.
    for (auto& v : mesh->vertices)
        v += glm::vec3((w - 0.16f) * 0.5f - 0.5f, -0.2f, (d - 0.16f) * 0.5f - 0.5f);
    // Needed after the shift, as the bounds from before would still describe a board centred on
    // the origin.
    mesh->recalculateBounds();
    auto& piece = o.addComponent<GroundPiece>();
    piece.mesh = mesh;
    piece.sortingOrder = ORDER_BOARD;
    setLayer(o, LAYER);
    return o;
}

// Goes down the whole tree, since a decoration nests objects several levels deep, such as a blade
// under an arm under the rotor. Objects attached later need another call.
void Decorations::setLayer(SceneObject& object, int layer) {
    object.setLayer(layer);
    for (const auto& c : object.children()) setLayer(*c, layer);
}

}  // namespace ferlow
