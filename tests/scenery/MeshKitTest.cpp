// The model kit's flat faces: a cut top keeps only the cuts where its colour changes, and a
// polygon faces the side it is told to, whatever the order of its corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "game/level/MeshKit.hpp"

namespace {

using engine::Color;
using ferlow::MeshKit;

// The distinct x and z of a mesh's corners: where its cuts run.
std::pair<std::set<float>, std::set<float>> cuts(const engine::Mesh& m) {
    std::set<float> xs, zs;
    for (const glm::vec3& v : m.vertices) {
        xs.insert(v.x);
        zs.insert(v.z);
    }
    return {xs, zs};
}

TEST(MeshKit, ACutTopMergesCellsOfOneColourAndKeepsWholeGridLines) {
    const std::vector<float> grid = {-0.5f, -0.3f, -0.1f, 0.0f, 0.1f, 0.3f, 0.5f};
    const Color a = Color::rgb(0x336699), b = Color::rgb(0xcc9933);
    struct Case {
        const char* what;
        std::function<Color(float, float)> colour;
        size_t triangles;
        std::set<float> xs, zs;
    };
    const Case cases[] = {
        {"one colour", [&](float, float) { return a; }, 2, {-0.5f, 0.5f}, {-0.5f, 0.5f}},
        {"two halves", [&](float x, float) { return x < 0 ? a : b; }, 4, {-0.5f, 0.0f, 0.5f}, {-0.5f, 0.5f}},
        // A rim around a hole: the cuts of the rim run across, so no corner lies on an edge.
        {"a rim",
         [&](float x, float z) { return std::abs(x) > 0.3f || std::abs(z) > 0.3f ? a : Color::clear(); },
         16,
         {-0.5f, -0.3f, 0.3f, 0.5f},
         {-0.5f, -0.3f, 0.3f, 0.5f}},
    };
    for (const Case& c : cases) {
        MeshKit kit;
        kit.top(grid, grid, 0.2f, c.colour);
        const engine::Mesh& m = kit.mesh();
        EXPECT_EQ(m.triangleCount(), c.triangles) << c.what;
        const auto [xs, zs] = cuts(m);
        EXPECT_EQ(xs, c.xs) << c.what;
        EXPECT_EQ(zs, c.zs) << c.what;
        for (size_t t = 0; t < m.triangleCount(); ++t) {
            const glm::vec3 p = m.vertices[m.triangles[t * 3]], q = m.vertices[m.triangles[t * 3 + 1]],
                            r = m.vertices[m.triangles[t * 3 + 2]];
            EXPECT_GT(glm::cross(q - p, r - p).y, 0.0f) << c.what << ": faces up";
            const glm::vec3 centre = (p + q + r) / 3.0f;
            EXPECT_EQ(m.triangleTints[t], c.colour(centre.x, centre.z)) << c.what;
        }
    }
}

TEST(MeshKit, APolygonFacesOutwardWhicheverWayItsCornersRun) {
    const std::vector<glm::vec3> round = {
        {0, 0, 0}, {1, 0, 0}, {1.5f, 0, 1}, {0.5f, 0, 1.5f}, {-0.3f, 0, 0.8f}};
    for (bool reversed : {false, true}) {
        std::vector<glm::vec3> corners = round;
        if (reversed) std::reverse(corners.begin(), corners.end());
        MeshKit kit;
        kit.polygon(corners, Color::white(), {0, -1, 0});
        const engine::Mesh& m = kit.mesh();
        ASSERT_EQ(m.triangleCount(), 3u);
        for (size_t t = 0; t < 3; ++t) {
            const glm::vec3 p = m.vertices[m.triangles[t * 3]], q = m.vertices[m.triangles[t * 3 + 1]],
                            r = m.vertices[m.triangles[t * 3 + 2]];
            EXPECT_LT(glm::cross(q - p, r - p).y, 0.0f) << reversed;
        }
    }
}

}  // namespace
