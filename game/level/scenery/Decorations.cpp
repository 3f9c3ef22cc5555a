/*
 * Turns the model lists of each category and theme into prefabs for an Autogen. category builds a
 * list on first request and keeps it; fill copies the lists into the generator and byName searches
 * them. Instantiating a prefab runs the lambda in prefabOf, which on first use merges ground and
 * model into a mesh that later copies share. The backdrop is a separate flat sheet whose mesh is
 * the same whatever the theme.
 */
#include "game/level/scenery/Decorations.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshCache.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/level/scenery/Autogen.hpp"
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow {

using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using namespace decor;

namespace {

// ---- ground -------------------------------------------------------------------------------

// The ground of one cell: a rounded tile of `size`, `top` on earth-coloured sides.
void tile(Piece& p, Color top, Color side, float size = 0.96f) {
    part(p, twoTone(Mesh::roundedTile(size, 0.08f, size, 0.1f, 2), top, side), Color::white(),
         {0, G - 0.04f, 0});
}

// City streets run between the tiles: each tile paints half of the dash on each of its edges,
// so two neighbours make a whole one and no tile reaches into its neighbour's cell.
void streetMarks(Piece& p) {
    const Color paint = Color::rgb(0xe9e6d6);
    for (float side : {-0.492f, 0.492f}) {
        part(p, boxM({0.016f, 0.004f, 0.2f}), paint, {side, 0.002f, 0});
        part(p, boxM({0.2f, 0.004f, 0.016f}), paint, {0, 0.002f, side});
    }
}

// Ground by category and theme.
void ground(Piece& root, BlockType type, SceneryTheme theme) {
    const bool urban = theme == SceneryTheme::Urban;
    if (urban) streetMarks(root);
    switch (type) {
        case BlockType::CITY:
        case BlockType::CITY_DOWNTOWN:
            // An urban tile 0.84 wide leaves 0.16 between neighbours for the street and ends at
            // 0.42, clear of the marks that start at 0.484. The default 0.96 leaves a seam of
            // 0.04.
            if (urban)
                tile(root, kSidewalk, kKerb, 0.84f);
            else
                tile(root, type == BlockType::CITY ? kGround : kYard, kEarth);
            return;
        case BlockType::CITY_GREEN:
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

// ---- the lists ------------------------------------------------------------------------------

std::vector<Model> modelsOf(BlockType type, SceneryTheme theme) {
    switch (type) {
        case BlockType::CITY:
            return houses(theme);
        case BlockType::CITY_GREEN:
            return greenCityBlocks(theme);
        case BlockType::CITY_DOWNTOWN:
            return downtown(theme);
        case BlockType::GREEN:
            return treesAndParks(theme);
        case BlockType::COUNTRY:
            return fieldsAndBarns(theme);
        case BlockType::NATURAL_PARK:
            return naturalPark(theme);
        case BlockType::SPECIALS:
            return specials(theme);
    }
    return {};
}

engine::Prefab prefabOf(const Model& model, BlockType type, SceneryTheme theme) {
    // Copied out of the model, because the lambda outlives the temporary list that category loops
    // over.
    const Builder build = model.build;
    // The ground depends on type and theme, so both belong in the key; otherwise categories with a
    // model name in common would share one ground.
    const std::string key =
        fmt::format("decoration {} {} {}", static_cast<int>(theme), static_cast<int>(type), model.name);
    return engine::Prefab(model.name, [build, type, theme, key](SceneObject& root) {
        // The first copy of a model builds its mesh; the others only make its own objects.
        bool built = false;
        auto mesh = engine::sharedMesh(key, [&] {
            built = true;
            MeshKit kit;
            Piece p{root, &kit};
            ground(p, type, theme);
            build(p, theme);
            return MeshPtr(kit.build());
        });
        // If the function above ran, build has already given root the model's own objects, and a
        // second run would double them. The ground is not repeated here, since it is in the shared
        // mesh.
        if (!built) {
            Piece p{root, nullptr};
            build(p, theme);
        }
        root.addComponent<MeshRenderer>(std::move(mesh)).isStatic = true;
        // Comes after build, so that the children it added get the layer too.
        root.setLayerRecursively(Decorations::LAYER);
    });
}

constexpr BlockType kAllTypes[] = {BlockType::CITY,    BlockType::CITY_GREEN, BlockType::CITY_DOWNTOWN,
                                   BlockType::GREEN,   BlockType::COUNTRY,    BlockType::NATURAL_PARK,
                                   BlockType::SPECIALS};

}  // namespace

// The returned reference outlives the lock: a std::map does not move its entries when others are
// added, and a finished list is not changed or removed here. The mutex is not recursive, so code
// that runs while a list is being made must not call category.
const std::vector<engine::Prefab>& Decorations::category(BlockType type, SceneryTheme theme) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::vector<engine::Prefab>> lists;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(static_cast<int>(type), static_cast<int>(theme));
    auto it = lists.find(key);
    if (it == lists.end()) {
        std::vector<engine::Prefab> prefabs;
        for (const Model& m : modelsOf(type, theme)) prefabs.push_back(prefabOf(m, type, theme));
        it = lists.emplace(key, std::move(prefabs)).first;
    }
    return it->second;
}

// The first match in the order of kAllTypes wins. A search builds the lists it passes on the way,
// and a name found nowhere gives an empty prefab.
engine::Prefab Decorations::byName(const std::string& name, SceneryTheme theme) {
    for (BlockType t : kAllTypes)
        for (const engine::Prefab& p : category(t, theme))
            if (p.name() == name) return p;
    return {};
}

// The generator gets its own copies, so editing its lists leaves the shared ones alone.
// centerTypes and the two ring lists are not set here.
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
    auto mesh = engine::sharedMesh("backdrop", [] {
        auto m = std::make_shared<Mesh>();
        constexpr int n = 12;
        // 12 cells of 8 units give half = 48, so the sheet runs from -48 to 48 both ways in 144
        // quads.
        constexpr float cell = 8.0f, half = n * cell * 0.5f;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Each quad adds four vertices of its own: the second has base 4 and the triangles
                // 4, 6, 5 and 4, 7, 6.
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
    // SnowCover looks this object up by its name, so a rename here alone would leave it without
    // snow.
    SceneObject& o = SceneObject::create("Backdrop", parent);
    auto& r = o.addComponent<MeshRenderer>(mesh, backdropColor(theme));
    r.sortingOrder = ORDER_BACKDROP;
    // Slightly below zero, so that the sheet does not share a plane with the undersides of the
    // street marks at y = 0.
    o.transform().setLocalPosition({0, -0.01f, 0});
    o.setLayerRecursively(LAYER);
    return o;
}

}  // namespace ferlow
