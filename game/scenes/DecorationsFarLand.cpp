// The land beyond the dressed rings: flat patches with a few small models, each cell drawn
// from a fixed hash so it looks the same on every visit.
#include "engine/core/CellHash.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/StaticBatch.hpp"
#include "game/scenes/DecorationsParts.hpp"

namespace ferlow {

using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using namespace decor;

namespace {

void farCell(Mesh& m, int x, int z, SceneryTheme theme) {
    // The remainder of the hash gives the patch kind, the bits from 8 and 12 up the jitter, and
    // those from 20 and 24 up the variants and wall colours.
    const uint32_t h = engine::cellHash(x, z, 0x51ed270bu);
    const glm::vec3 c(static_cast<float>(x), 0.0f, static_cast<float>(z));
    auto quad = [&](float size, Color tint) {
        const float a = size * 0.5f;
        // Indices count from the vertices already in the mesh, since up to sixteen cells share
        // one; the size must be read before the insert.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {c + glm::vec3(-a, 0.012f, -a), c + glm::vec3(a, 0.012f, -a),
                                             c + glm::vec3(a, 0.012f, a), c + glm::vec3(-a, 0.012f, a)});
        // Wound 0-2-1 and 0-3-2 so that both triangles face up, with one tint per triangle below.
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        m.triangleTints.insert(m.triangleTints.end(), {tint, tint});
    };
    // The cast to int comes before the subtraction because unsigned 0 - 2 would wrap. The result
    // is one of five offsets from -0.12 to 0.12.
    const float jx = static_cast<float>(static_cast<int>((h >> 8) % 5) - 2) * 0.06f;
    const float jz = static_cast<float>(static_cast<int>((h >> 12) % 5) - 2) * 0.06f;
    if (theme == SceneryTheme::Rural) {
        static const Color patches[6] = {kGround, Color::rgb(0x9bd274), kWheat, kSoil, kForestFloor, kGround};
        const int kind = static_cast<int>(h % 6);
        quad(0.96f, patches[kind]);
        if (kind == 4 || (kind == 0 && (h >> 20) % 3 == 0)) {  // a copse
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
            const float height = 0.25f + 0.12f * static_cast<float>((h >> 20) % 5);
            // Built anew for each cell, unlike the static shapes, because its height varies.
            auto tower = Mesh::box({0.56f, height, 0.5f});
            // Half the height plus the patch's 0.012 stands the tower on its patch: height 0.49
            // gives a centre of 0.257.
            m.append(*tower, c + glm::vec3(jx * 0.5f, height * 0.5f + 0.012f, jz * 0.5f),
                     walls[(h >> 24) % 4]);
        }
    }
}

}  // namespace

SceneObject& Decorations::farLand(int width, int height, int rings, int margin, SceneryTheme theme) {
    SceneObject& root = SceneObject::create("Far Land");
    constexpr int chunk = 4;
    // Both ends are inclusive. With width 6, rings 2 and margin 4, x runs from -6 to 11, and
    // dressed() leaves out -2 to 7 where z is dressed too.
    const int x0 = -rings - margin, x1 = width + rings - 1 + margin;
    const int z0 = -rings - margin, z1 = height + rings - 1 + margin;
    auto dressed = [&](int x, int z) {
        return x >= -rings && x <= width + rings - 1 && z >= -rings && z <= height + rings - 1;
    };
    for (int cz = z0; cz <= z1; cz += chunk)
        for (int cx = x0; cx <= x1; cx += chunk) {
            auto mesh = std::make_shared<Mesh>();
            // The second test clips the last chunk: in that example the one starting at x 10 holds
            // only columns 10 and 11.
            for (int z = cz; z < cz + chunk && z <= z1; ++z)
                for (int x = cx; x < cx + chunk && x <= x1; ++x)
                    if (!dressed(x, z)) farCell(*mesh, x, z, theme);
            // A chunk wholly inside the dressed area stays empty and gets no object.
            if (mesh->triangles.empty()) continue;
            SceneObject& o = SceneObject::create("Far Chunk", &root);
            auto& r = o.addComponent<MeshRenderer>(std::move(mesh));
            r.sortingOrder = ORDER_TILE;
            r.isStatic = true;
        }
    root.addComponent<engine::StaticBatch>();
    // Comes last, so that the recursion reaches the chunks created above.
    root.setLayerRecursively(LAYER);
    return root;
}

}  // namespace ferlow
