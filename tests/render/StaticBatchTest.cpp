// Static scenery merged into a few meshes: what merges, what stays apart, and how the batch
// follows its object and the parts that come and go.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/StaticBatch.hpp"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::StaticBatch;

MeshRenderer& box(SceneObject& parent, glm::vec3 at, Color c, bool isStatic = true) {
    SceneObject& o = SceneObject::create("Box", &parent);
    o.transform().setLocalPosition(at);
    auto& r = o.addComponent<MeshRenderer>(engine::Mesh::box({1, 1, 1}), c);
    r.isStatic = isStatic;
    return r;
}

// A camera looking down at the ground around x, z.
engine::Camera& camera(float x, float z, float size) {
    SceneObject& o = SceneObject::create("Camera");
    auto& cam = o.addComponent<engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = size;
    o.transform().setPosition({x, 20, z});
    o.transform().setEulerAngles({90, 0, 0});
    return cam;
}

size_t meshesDrawn(int w = 200, int h = 200) {
    engine::Frame frame;
    engine::FrameRenderer::build(frame, w, h);
    size_t n = 0;
    for (size_t i = 0; i < frame.passCount; ++i)
        n += frame.passes[i].opaqueMeshes().size() + frame.passes[i].blendedMeshes().size();
    return n;
}

TEST(StaticBatch, MergesStaticOpaqueMeshesPerRegionAndLeavesTheRestApart) {
    engine::HeadlessApp app;
    SceneObject& root = SceneObject::create("Scenery");
    auto& batch = root.addComponent<StaticBatch>();
    batch.regionSize = 16;
    for (int i = 0; i < 6; ++i) box(root, {static_cast<float>(i), 0, 0}, Color::rgb(0x336699));
    box(root, {40, 0, 0}, Color::white());                           // another region
    box(root, {0, 0, 3}, Color::white(), false);                     // moves: not static
    box(root, {1, 0, 3}, Color::white()).emission = Color(1, 0, 0);  // a light of its own
    box(root, {2, 0, 3}, Color(1, 1, 1, 0.5f));                      // glass
    SceneObject& elsewhere = SceneObject::create("Loose");
    box(elsewhere, {3, 0, 3}, Color::white());  // static, but under no batch
    app.step();

    EXPECT_EQ(batch.mergedRenderers(), 7u);
    EXPECT_EQ(batch.meshCount(), 2u);
    engine::Camera& wide = camera(20, 0, 40);
    // Two merged regions, then the four that draw on their own.
    EXPECT_EQ(meshesDrawn(), 2u + 4u);

    // A camera over the first region only skips the far one.
    wide.object().setActive(false);
    camera(2, 0, 5);
    EXPECT_EQ(meshesDrawn(), 1u + 4u);
    // The colours are baked into the merged mesh.
    engine::Frame frame;
    engine::FrameRenderer::build(frame, 200, 200);
    const engine::Mesh* merged = nullptr;
    for (const auto& part : frame.passes[0].opaqueMeshes())
        if (part.mesh->triangleCount() == 6 * 12) merged = part.mesh.get();
    ASSERT_NE(merged, nullptr);
    for (const Color& t : merged->triangleTints) EXPECT_EQ(t, Color::rgb(0x336699));
}

TEST(StaticBatch, FollowsItsObjectAndBuildsAnewWhenPartsComeAndGo) {
    engine::HeadlessApp app;
    SceneObject& root = SceneObject::create("Scenery");
    auto& batch = root.addComponent<StaticBatch>();
    MeshRenderer& first = box(root, {0, 0, 0}, Color::white());
    box(root, {2, 0, 0}, Color::white());
    app.step();
    ASSERT_EQ(batch.mergedRenderers(), 2u);
    EXPECT_NEAR(batch.bounds().center.x, 1.0f, 1e-4f);

    root.transform().setPosition({10, 0, 5});  // the whole scenery lines up elsewhere
    EXPECT_NEAR(batch.bounds().center.x, 11.0f, 1e-4f);
    EXPECT_NEAR(batch.bounds().center.z, 5.0f, 1e-4f);

    SceneObject::destroy(first.object());
    box(root, {4, 0, 0}, Color::white());
    box(root, {6, 0, 0}, Color::white());
    app.step();
    app.step();
    EXPECT_EQ(batch.mergedRenderers(), 3u);
    EXPECT_NEAR(batch.bounds().min().x, 11.5f, 1e-4f);  // the first box has gone

    // Hidden parts leave the batch; without the batch, the parts draw on their own again.
    root.children()[1]->setActive(false);
    app.step();
    EXPECT_EQ(batch.mergedRenderers(), 2u);
    camera(14, 5, 10);
    EXPECT_EQ(meshesDrawn(), 1u);
    batch.setEnabled(false);
    EXPECT_EQ(meshesDrawn(), 2u);
}

TEST(StaticBatch, MirroredPartsKeepTheirFacesOutward) {
    engine::HeadlessApp app;
    SceneObject& root = SceneObject::create("Scenery");
    auto& batch = root.addComponent<StaticBatch>();
    box(root, {0, 0, 0}, Color::white()).transform().setLocalScale({-1, 1, 1});
    app.step();
    camera(0, 0, 5);
    engine::Frame frame;
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_EQ(batch.meshCount(), 1u);
    const engine::Mesh& m = *frame.passes[0].opaqueMeshes().front().mesh;
    ASSERT_EQ(m.triangleCount(), 12u);
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const glm::vec3 a = m.vertices[m.triangles[t * 3]], b = m.vertices[m.triangles[t * 3 + 1]],
                        c = m.vertices[m.triangles[t * 3 + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f) << t;
    }
}

// A soft patch lying on the ground, as the scenery's blob shadows do.
engine::SpriteRenderer& patch(SceneObject& parent, glm::vec3 at, float strength,
                              std::shared_ptr<engine::Sprite> sprite = engine::Sprite::disc(0.75f)) {
    SceneObject& o = SceneObject::create("Patch", &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles({90, 0, 0});
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sprite = std::move(sprite);
    r.color = Color(0.06f, 0.12f, 0.05f, strength);
    r.size = {1.4f, 0.9f};
    r.billboard = false;
    r.sortingOrder = -1;
    r.isStatic = true;
    return r;
}

TEST(StaticBatch, FlatSpritesMergeIntoQuadBatchesThatDrawAsTheyDidApart) {
    engine::HeadlessApp app({200, 200});
    SceneObject& root = SceneObject::create("Scenery");
    root.transform().setPosition({-0.7f, 0, -0.25f});
    auto& batch = root.addComponent<StaticBatch>();
    batch.regionSize = 100;  // one region for the parts at positive x and z
    box(root, {0, -0.5f, 0}, Color::rgb(0x8cc665)).transform().setLocalScale({8, 0.02f, 8});  // the ground
    for (int i = 0; i < 4; ++i)
        patch(root, {static_cast<float>(i) * 0.8f, -0.48f, 0.4f * static_cast<float>(i % 2)}, 0.3f);
    patch(root, {0, -0.48f, -1.5f}, 0.5f, engine::Sprite::white());  // another picture
    patch(root, {1, -0.48f, 1.5f}, 0.4f).billboard = true;           // faces the camera: apart
    patch(root, {-1, -0.48f, 1.5f}, 0.4f).isStatic = false;          // may move: apart
    app.step();
    EXPECT_EQ(batch.mergedRenderers(), 1u + 5u);
    EXPECT_EQ(batch.quadBatchCount(), 2u);
    SceneObject& cam = camera(0, 0, 3).object();
    cam.transform().setEulerAngles({60, 0, 0});
    cam.transform().setPosition({0, 10, -5.8f});
    engine::Frame frame;
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_EQ(frame.passes[0].quadBatches().size(), 2u);
    EXPECT_EQ(frame.passes[0].quads().size(), 2u);

    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    engine::Pixels merged, apart;
    ASSERT_TRUE(gpu->renderer().drawToPixels(frame, merged));
    batch.setEnabled(false);
    engine::FrameRenderer::build(frame, 200, 200);
    EXPECT_TRUE(frame.passes[0].quadBatches().empty());
    ASSERT_TRUE(gpu->renderer().drawToPixels(frame, apart));
    size_t shaded = 0, differ = 0;
    for (size_t i = 0; i < merged.rgba.size(); i += 4) {
        shaded += merged.rgba[i + 1] < 150;  // darker than the lit ground
        for (size_t k = 0; k < 3; ++k) differ += std::abs(merged.rgba[i + k] - apart.rgba[i + k]) > 1;
    }
    EXPECT_GT(shaded, 500u);  // the patches show
    EXPECT_EQ(differ, 0u);
}

}  // namespace
