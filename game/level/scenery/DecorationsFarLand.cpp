// The land beyond the dressed rings: flat patches with a few small models, each cell drawn
// from a fixed hash so it looks the same on every visit.
#include <algorithm>

#include "engine/core/CellHash.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/StaticBatch.hpp"
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow {

using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using namespace decor;

namespace {

// The far land's ground: the rings' tile (a slab on earth-coloured sides), without the rounding.
void slab(Piece& p, glm::vec3 at, float size, Color top, Color side) {
    part(p, twoTone(std::make_shared<Mesh>(*boxM({size, 0.08f, size})), top, side), Color::white(),
         at + glm::vec3(0, G - 0.04f, 0));
}

// One cell `ring` cells out from the dressed rings. Next to them it is nearly as busy, and
// it thins out with distance, so the detail fades into the distance rather than stopping at
// a line; the farthest models are the plainest.
void farCell(Piece& p, int x, int z, int ring, SceneryTheme theme) {
    const uint32_t h = engine::cellHash(x, z, 0x51ed270bu);
    const glm::vec3 c(static_cast<float>(x), 0.0f, static_cast<float>(z));
    const float jx = static_cast<float>(static_cast<int>((h >> 8) % 5) - 2) * 0.06f;
    const float jz = static_cast<float>(static_cast<int>((h >> 12) % 5) - 2) * 0.06f;
    static const int kBusy[] = {95, 80, 60, 40};  // in 100, by ring
    const bool dressed = static_cast<int>((h >> 16) % 100) < kBusy[std::min(ring, 4) - 1];
    const bool plain = ring > 2;
    // Every shadow is an object of its own that each frame's update walks past.
    p.shadows = !plain;
    if (theme == SceneryTheme::Rural) {
        static const Color patches[6] = {kGround, Color::rgb(0x9bd274), kWheat, kSoil, kForestFloor, kGround};
        const int kind = static_cast<int>(h % 6);
        slab(p, c, 0.96f, patches[kind], kEarth);
        if (!dressed) return;
        if (kind == 4 || kind == 1) {  // a copse
            pine(p, c + glm::vec3(-0.18f + jx, G, 0.12f + jz), 1.0f, kPine);
            pine(p, c + glm::vec3(0.16f + jx, G, -0.14f + jz), 0.85f, kLeafDark);
            if (!plain) roundTree(p, c + glm::vec3(0.2f - jx, G, 0.22f), 0.8f, kLeaf);
        } else if (kind == 0 || kind == 5) {  // a farmstead
            const bool barn = (h >> 24) % 2 != 0;
            house(p, c + glm::vec3(jx, 0, jz), 0.34f, 0.26f, 0.2f, 0.13f, barn ? kBarn : kWallCream,
                  barn ? kRoofBrown : kRoofTerracotta, !plain);
            if (!plain) roundTree(p, c + glm::vec3(0.3f, G, -0.28f), 0.7f, kLeafLight);
        } else if (kind == 2 || kind == 3) {  // a field: its rows, farther off fewer and wider
            cropField(p, c, kind == 2, plain ? 3 : 5);
        }
    } else {
        static const Color patches[5] = {kSidewalk, kLawn, kSidewalk, kPlaza, kSidewalk};
        const int kind = static_cast<int>(h % 5);
        slab(p, c, 0.84f, patches[kind], kKerb);
        if (!dressed) return;
        if (kind == 1 || kind == 3) {
            roundTree(p, c + glm::vec3(-0.15f + jx, G, 0.1f + jz), 1.0f, kLeaf);
            roundTree(p, c + glm::vec3(0.17f + jx, G, -0.12f + jz), 0.85f, kLeafLight);
        } else {
            static const Color walls[4] = {kOffice, kWallLilac, kTower, kWallBlue};
            const float height = 0.3f + 0.14f * static_cast<float>((h >> 20) % 5) * (plain ? 0.6f : 1.0f);
            const glm::vec3 size(0.56f, height, 0.5f);
            if (plain) {
                shadow(p, c, size.x + 0.18f, size.z + 0.18f, 0.26f);
                part(p, boxM(size), walls[(h >> 24) % 4],
                     c + glm::vec3(jx * 0.5f, G + height * 0.5f, jz * 0.5f));
            } else {
                block(p, c + glm::vec3(jx * 0.5f, 0, jz * 0.5f), size, walls[(h >> 24) % 4], kRoofSlate, 3,
                      std::max(2, static_cast<int>(height / 0.16f)), 4, static_cast<int>(h % 4));
            }
        }
    }
}

}  // namespace

SceneObject& Decorations::farLand(int width, int height, int rings, int margin, SceneryTheme theme) {
    SceneObject& root = SceneObject::create("Far Land");
    constexpr int chunk = 4;
    const int x0 = -rings - margin, x1 = width + rings - 1 + margin;
    const int z0 = -rings - margin, z1 = height + rings - 1 + margin;
    // How many cells out from the dressed rings (0: one of theirs).
    auto ringOf = [&](int x, int z) {
        return std::max({-rings - x, x - (width + rings - 1), -rings - z, z - (height + rings - 1), 0});
    };
    for (int cz = z0; cz <= z1; cz += chunk)
        for (int cx = x0; cx <= x1; cx += chunk) {
            const int cx1 = std::min(cx + chunk - 1, x1), cz1 = std::min(cz + chunk - 1, z1);
            // A chunk that lies within the rings has no far land.
            if (ringOf(cx, cz) == 0 && ringOf(cx1, cz) == 0 && ringOf(cx, cz1) == 0 && ringOf(cx1, cz1) == 0)
                continue;
            SceneObject& o = SceneObject::create("Far Chunk", &root);
            MeshKit kit;
            Piece p{o, &kit};
            for (int z = cz; z <= cz1; ++z)
                for (int x = cx; x <= cx1; ++x)
                    if (const int ring = ringOf(x, z); ring > 0) farCell(p, x, z, ring, theme);
            auto& r = o.addComponent<MeshRenderer>(kit.build());
            r.sortingOrder = ORDER_TILE;
            r.isStatic = true;
        }
    root.addComponent<engine::StaticBatch>();
    root.setLayerRecursively(LAYER);
    return root;
}

}  // namespace ferlow
