/*
 * Builds the game's blocks in code: a prefab per element type with a PipeBlock, an optional
 * picture and, on movable types, a box collider. The prototypes method calls make for each type,
 * and make wraps the work in a lambda that fills the root object it is given. simpleLook supplies
 * a picture builder that adds a turned Model child, lays the tile and hands over to the roads,
 * pipes or neon builder. Those merge primitive shapes into meshes by colour and attach them
 * through addRenderer. The picture has to exist before fitCollider runs, since the collider's
 * depth is measured from its vertices.
 */
#include "game/core/BlockPrefabs.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/core/Connectors.hpp"

namespace ferlow {
namespace {

using engine::Color;
using engine::Mesh;

// Pictures are authored in a model frame with y up out of the ground; the Model child turns
// that frame into the block's (model +y = block -z, model +z = block +y).
// Connector directions in the model frame: up = +z, right = +x, down = -z, left = -x.
glm::vec3 armDirection(int dir) {
    // Left has no case of its own: the default serves it and any number outside the four, so a
    // wrong dir silently draws a left arm.
    switch (dir) {
        case connectors::Up: return {0, 0, 1};
        case connectors::Right: return {1, 0, 0};
        case connectors::Down: return {0, 0, -1};
        default: return {-1, 0, 0};
    }
}

// Appends a moved copy, so part keeps its own vertices. The w of 1 lets the translation in m take
// effect; with 0 only its rotation and scale would.
void addTransformed(Mesh& into, const Mesh& part, const glm::mat4& m) {
    Mesh moved = part;
    for (auto& v : moved.vertices) v = glm::vec3(m * glm::vec4(v, 1.0f));
    into.append(moved);
}

glm::mat4 translate(glm::vec3 t) { return glm::translate(glm::mat4(1.0f), t); }

// A box from the centre towards one side: width across, height up, reaching the cell's edge.
void addArmBox(Mesh& into, int dir, float width, float height, float y, float from = 0.0f, float to = 0.5f) {
    glm::vec3 d = armDirection(dir);
    // The length runs along x for left and right arms and along z for up and down, and the width
    // takes the other axis. With from 0.12 and to 0.24 the box is 0.12 long and its centre lies
    // 0.18 out along d.
    glm::vec3 size = d.x != 0 ? glm::vec3(to - from, height, width) : glm::vec3(width, height, to - from);
    addTransformed(into, *Mesh::box(size), translate(d * ((from + to) * 0.5f) + glm::vec3(0, y, 0)));
}

// A round pipe from the centre to one side, lying at height y.
void addArmPipe(Mesh& into, int dir, float radius, float y) {
    glm::vec3 d = armDirection(dir);
    // The arm's middle is 0.25 out, so a length of 0.5 reaches from the cell's centre to its edge.
    // The rotation is multiplied in after the translation, which means the cylinder is turned
    // about its own centre first and moved afterwards.
    glm::mat4 m = translate(d * 0.25f + glm::vec3(0, y, 0));
    // The cylinder stands along y; lay it along the arm.
    m = d.x != 0 ? glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 0, 1)) : glm::rotate(m, glm::radians(90.0f), glm::vec3(1, 0, 0));
    addTransformed(into, *Mesh::cylinder(radius, 0.5f, 12), m);
}

// The colours of one look. paletteFor fills them by position, so the order of the fields matters.
// baseBlocked is the tile colour of types that cannot be moved; mark serves the road dashes, the
// pipe flanges and the colour the neon sparks fade towards.
struct Palette {
    Color base, baseBlocked, path, mark, start, end, obstacle, detail;
};

Palette paletteFor(const std::string& levelType) {
    if (levelType == "pipes")
        return {Color::rgb(0xb08a5a), Color::rgb(0x8d6e4a), Color::rgb(0x9aa5ad), Color::rgb(0x5f6b73),
                Color::rgb(0x6a9a3a), Color::rgb(0xd08a2e), Color::rgb(0x7a6a58), Color::rgb(0x4e8f3a)};
    if (levelType == "neon")
        return {Color::rgb(0x1c1d3f), Color::rgb(0x13142c), Color::rgb(0x4de8ff), Color::rgb(0xb36bff),
                Color::rgb(0x6bff9e), Color::rgb(0xff6bd0), Color::rgb(0x2a2b55), Color::rgb(0x3b3d7a)};
    // Any other level type gets the road colours, in step with the last branch in simpleLook; a
    // new look needs a case in both places.
    return {Color::rgb(0x7cb342), Color::rgb(0x689f38), Color::rgb(0x4a4d52), Color::rgb(0xf5f1e6),
            Color::rgb(0x2e7d32), Color::rgb(0xc62828), Color::rgb(0x8d8d8d), Color::rgb(0x33691e)};
}

engine::MeshRenderer& addRenderer(engine::SceneObject& on, std::shared_ptr<Mesh> mesh, Color color) {
    // The callers append and move vertices by hand, so the bounds are worked out here, once the
    // mesh is complete.
    mesh->recalculateBounds();
    return on.addComponent<engine::MeshRenderer>(std::move(mesh), color);
}

void buildRoads(engine::SceneObject& model, ElementType type, connectors::Mask open, const Palette& p) {
    auto asphalt = std::make_shared<Mesh>();
    auto marks = std::make_shared<Mesh>();
    for (int d = 0; d < 4; ++d) {
        if (!connectors::has(open, d)) continue;
        addArmBox(*asphalt, d, 0.56f, 0.02f, 0.01f, 0.0f, 0.5f);
        // Dashed centre line: two dashes per arm.
        addArmBox(*marks, d, 0.05f, 0.01f, 0.025f, 0.12f, 0.24f);
        addArmBox(*marks, d, 0.05f, 0.01f, 0.025f, 0.34f, 0.46f);
    }
    // The square is as wide as the arms and fills the corner they leave at a bend: up and right
    // arms alone would miss the quarter where x and z are both negative. A type with no open side
    // keeps a bare tile.
    if (open) addTransformed(*asphalt, *Mesh::box({0.56f, 0.02f, 0.56f}), translate({0, 0.01f, 0}));
    if (!asphalt->vertices.empty()) addRenderer(model, asphalt, p.path);
    if (!marks->vertices.empty()) addRenderer(model, marks, p.mark);
    auto extra = std::make_shared<Mesh>();
    Color extraColor = p.detail;
    if (type == ElementType::START || type == ElementType::END) {
        // A gate on the closed side: two posts and a bar.
        int back = 0;
        while (back < 4 && !connectors::has(open, back)) ++back;
        // back is now the first open side, and the minus sign puts the gate opposite it. If no
        // side is open back ends at 4, and the modulo brings it into range again.
        glm::vec3 out = -armDirection(back % 4) * 0.36f;
        // A quarter turn of out, rescaled from length 0.36 to 0.3. With the up side open, out is
        // (0, 0, -0.36) and across is (-0.3, 0, 0), so the posts stand at x = -0.3 and x = 0.3.
        glm::vec3 across = glm::vec3(out.z, 0, -out.x) / 0.36f * 0.3f;
        addTransformed(*extra, *Mesh::box({0.07f, 0.4f, 0.07f}), translate(out + across + glm::vec3(0, 0.2f, 0)));
        addTransformed(*extra, *Mesh::box({0.07f, 0.4f, 0.07f}), translate(out - across + glm::vec3(0, 0.2f, 0)));
        addTransformed(*extra, *Mesh::box({0.68f, 0.08f, 0.08f}), translate(out + glm::vec3(0, 0.36f, 0)));
        extraColor = type == ElementType::START ? p.start : p.end;
    } else if (type == ElementType::VOID) {
        addTransformed(*extra, *Mesh::cylinder(0.05f, 0.2f, 8), translate({0.1f, 0.1f, -0.05f}));
        addTransformed(*extra, *Mesh::cone(0.2f, 0.45f, 10), translate({0.1f, 0.4f, -0.05f}));
    } else if (type == ElementType::BLOCK) {
        addTransformed(*extra, *Mesh::cylinder(0.3f, 0.35f, 14), translate({0, 0.175f, 0}));  // a hay bale
        extraColor = Color::rgb(0xe0b84a);
    }
    if (!extra->vertices.empty()) addRenderer(model, extra, extraColor);
}

void buildPipes(engine::SceneObject& model, ElementType type, connectors::Mask open, const Palette& p) {
    auto pipe = std::make_shared<Mesh>();
    for (int d = 0; d < 4; ++d)
        if (connectors::has(open, d)) addArmPipe(*pipe, d, 0.13f, 0.18f);
    // The ball is wider than the pipes (0.17 against 0.13) and sits at their height, so it covers
    // the place where their ends meet.
    if (open) addTransformed(*pipe, *Mesh::sphere(0.17f, 6, 10), translate({0, 0.18f, 0}));
    if (!pipe->vertices.empty()) addRenderer(model, pipe, p.path);
    auto extra = std::make_shared<Mesh>();
    Color extraColor = p.detail;
    if (type == ElementType::START) {
        addTransformed(*extra, *Mesh::cylinder(0.3f, 0.4f, 16), translate({0, 0.2f, 0}));  // a digester
        addTransformed(*extra, *Mesh::sphere(0.3f, 6, 16), translate({0, 0.4f, 0}));
        extraColor = p.start;
    } else if (type == ElementType::END) {
        addTransformed(*extra, *Mesh::box({0.5f, 0.35f, 0.5f}), translate({0, 0.175f, 0}));  // the station
        addTransformed(*extra, *Mesh::cone(0.38f, 0.25f, 4), translate({0, 0.475f, 0}));
        extraColor = p.end;
    } else if (type == ElementType::BLOCK) {
        addTransformed(*extra, *Mesh::sphere(0.3f, 5, 7), translate({0, 0.15f, 0}));  // a boulder
        extraColor = p.obstacle;
    } else if (type == ElementType::VOID) {
        addTransformed(*extra, *Mesh::cone(0.08f, 0.2f, 6), translate({-0.15f, 0.1f, 0.1f}));
        addTransformed(*extra, *Mesh::cone(0.08f, 0.25f, 6), translate({0.12f, 0.12f, -0.1f}));
    } else if (open) {
        // Only types without a picture of their own in the branches above get here. Each ring is
        // 0.06 long and centred 0.46 out, so it spans 0.43 to 0.49 and stays just inside the
        // cell's edge at 0.5.
        auto rings = std::make_shared<Mesh>();  // flanges where a pipe meets the next block
        for (int d = 0; d < 4; ++d)
            if (connectors::has(open, d)) {
                glm::vec3 a = armDirection(d);
                glm::mat4 m = translate(a * 0.46f + glm::vec3(0, 0.18f, 0));
                m = a.x != 0 ? glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 0, 1)) : glm::rotate(m, glm::radians(90.0f), glm::vec3(1, 0, 0));
                addTransformed(*rings, *Mesh::cylinder(0.16f, 0.06f, 12), m);
            }
        addRenderer(model, rings, p.mark);
    }
    if (!extra->vertices.empty()) addRenderer(model, extra, extraColor);
}

void buildNeon(engine::SceneObject& model, ElementType type, connectors::Mask open, const Palette& p) {
    auto tube = std::make_shared<Mesh>();
    for (int d = 0; d < 4; ++d)
        if (connectors::has(open, d)) addArmBox(*tube, d, 0.08f, 0.05f, 0.04f, 0.0f, 0.5f);
    if (open) addTransformed(*tube, *Mesh::box({0.14f, 0.06f, 0.14f}), translate({0, 0.04f, 0}));
    if (!tube->vertices.empty()) {
        auto& r = addRenderer(model, tube, p.path.scaled(0.6f));
        // addRenderer returns the component itself, so the light is set on it after it is added.
        // The surface is dimmed to 0.6 of the path colour, and half of that colour is emitted on
        // top.
        r.emission = p.path.scaled(0.5f);
        r.glow = 0.15f;
    }
    auto extra = std::make_shared<Mesh>();
    Color extraColor = p.obstacle;
    if (type == ElementType::START || type == ElementType::END) {
        addTransformed(*extra, *Mesh::cylinder(0.06f, 0.3f, 8), translate({0, 0.15f, 0}));
        addTransformed(*extra, *Mesh::sphere(0.16f, 6, 10), translate({0, 0.36f, 0}));
        extraColor = type == ElementType::START ? p.start : p.end;
    } else if (type == ElementType::BLOCK) {
        addTransformed(*extra, *Mesh::box({0.5f, 0.5f, 0.5f}), translate({0, 0.25f, 0}));
    }
    if (!extra->vertices.empty()) {
        auto& r = addRenderer(model, extra, extraColor);
        if (type == ElementType::START || type == ElementType::END) r.emission = extraColor.scaled(0.4f);
    }
    // Sparks along the tubes, off until the route lights up.
    for (int d = 0; d < 4; ++d) {
        if (!connectors::has(open, d)) continue;
        auto& sparks = engine::SceneObject::create("Sparks", &model);
        // One emitter per open arm, placed at the arm's middle and slightly above the tube, whose
        // top is at 0.065.
        sparks.transform().setLocalPosition(armDirection(d) * 0.25f + glm::vec3(0, 0.08f, 0));
        auto& ps = sparks.addComponent<engine::ParticleSystem>();
        ps.rateOverTime = 14.0f;
        ps.startSpeed = {0.1f, 0.4f};
        ps.startSize = {0.04f, 0.09f};
        ps.startLifetime = {0.4f, 0.8f};
        ps.startColor = p.path;
        ps.endColor = p.mark.withAlpha(0.0f);
        ps.shapeRadius = 0.2f;
        // The seeds differ between the arms of one block, from 1 to 4, and repeat from block to
        // block.
        ps.seed = static_cast<uint32_t>(d + 1);
        sparks.setActive(false);
    }
}

// The collision volume: the full cell across, the picture's height (in block axes) deep.
void fitCollider(engine::SceneObject& root) {
    // Block z points into the ground, so top is the smallest z found and bottom the largest.
    float top = 0.0f, bottom = 0.0f;  // z range; the tile's surface is at 0
    bool any = false;
    for (auto* r : root.componentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        glm::mat4 toBlock(1.0f);
        // Climbs from the renderer's object to root, putting each parent's matrix on the left so
        // that the Model child's turn is included. Root's own matrix is left out, because the
        // collider is added to root and described in its frame.
        for (engine::SceneObject* o = &r->object(); o && o != &root; o = o->parent()) toBlock = o->transform().localMatrix() * toBlock;
        for (const auto& v : r->mesh->vertices) {
            const float z = (toBlock * glm::vec4(v, 1.0f)).z;
            // The first vertex replaces the starting zeros, so a picture that never touches the
            // surface is not stretched to reach it.
            top = any ? std::min(top, z) : z;
            bottom = any ? std::max(bottom, z) : z;
            any = true;
        }
    }
    if (!any) {  // no picture: a slab at the surface
        top = -0.3f;
        bottom = 0.1f;
    }
    // Both ends move by the same amount, which keeps the centre: a depth of 0.02 becomes 0.12.
    if (bottom - top < 0.1f) {  // a flat picture still gets some depth to hit
        top -= 0.05f;
        bottom += 0.05f;
    }
    // On a road block with only arms and dashes, the tile reaches down to 0.12 and the dashes up
    // to -0.03, giving a depth of 0.15 centred at 0.045.
    root.addComponent<engine::BoxCollider>(glm::vec3(0.96f, 0.96f, bottom - top), glm::vec3(0, 0, (top + bottom) * 0.5f));
}

}  // namespace

engine::Prefab BlockPrefabs::make(ElementType type, ModelBuilder buildModel) {
    // The lambda owns copies of type and buildModel, since it can run after make has returned.
    return engine::Prefab(elementTypeName(type), [type, buildModel = std::move(buildModel)](engine::SceneObject& root) {
        root.addComponent<PipeBlock>(connectors::shapeAtZero(type));
        if (buildModel) buildModel(type, root);
        // Must stay after buildModel: measured earlier, the block would get the fallback slab
        // instead of a fitted box.
        if (connectors::isMovable(type)) fitCollider(root);
    });
}

std::vector<Element> BlockPrefabs::prototypes(const ModelBuilder& buildModel) {
    std::vector<Element> out;
    // Walks the enum by number, so an element's index in the result equals its type's value. This
    // relies on the types being numbered from 0 without gaps.
    for (int t = 0; t < kElementTypeCount; ++t) {
        Element e;
        e.type = static_cast<ElementType>(t);
        e.prototype = std::make_shared<engine::Prefab>(make(e.type, buildModel));
        out.push_back(std::move(e));
    }
    return out;
}

BlockPrefabs::ModelBuilder BlockPrefabs::simpleLook(const std::string& levelType) {
    return [levelType](ElementType type, engine::SceneObject& root) {
        // The arms are drawn for the unrotated shape, the same shapeAtZero that make gives to
        // PipeBlock, so the picture and the block's connections agree.
        const connectors::Mask open = connectors::shapeAtZero(type);
        auto& model = engine::SceneObject::create("Model", &root);
        model.transform().setLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
        const Palette p = paletteFor(levelType);
        auto tile = Mesh::roundedTile(0.96f, 0.12f, 0.96f, 0.1f, 3);
        const bool fixed = !connectors::isMovable(type);
        // Half the tile's thickness of 0.12, so the roads and pipes built from y = 0 upwards rest
        // on it.
        for (auto& v : tile->vertices) v.y -= 0.06f;  // the top face at the block's surface
        addRenderer(model, tile, fixed ? p.baseBlocked : p.base);
        if (levelType == "pipes")
            buildPipes(model, type, open, p);
        else if (levelType == "neon")
            buildNeon(model, type, open, p);
        else
            buildRoads(model, type, open, p);
    };
}

}  // namespace ferlow
