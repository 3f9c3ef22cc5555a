// One frame of a busy scene: 1,000 objects with components and 200 running tweens.
#include <benchmark/benchmark.h>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/tween/Tween.hpp"

namespace {

struct Spinner : engine::Component {
    float speed = 30.0f;
    // Uses a fixed step of 1/60 instead of measured time, so each update turns by 30 / 60 = 0.5
    // however long the frame took.
    void update() override { transform().rotate({0, 1, 0}, speed * (1.0f / 60.0f)); }
};

struct Counter : engine::Component {
    int frames = 0;
    void lateUpdate() override { ++frames; }
};

void BM_FrameWithThousandObjects(benchmark::State& state) {
    engine::HeadlessApp app;
    std::vector<engine::SceneObject*> objects;
    // 100 parents with 9 children each make 1,000 objects; only the 900 children go into the list
    // the tweens pick from.
    for (int i = 0; i < 100; ++i) {
        auto& parent = engine::SceneObject::create("Group" + std::to_string(i));
        for (int k = 0; k < 9; ++k) {
            auto& o = engine::SceneObject::create("Item", &parent);
            o.addComponent<Spinner>();
            o.addComponent<Counter>();
            objects.push_back(&o);
        }
        parent.addComponent<Counter>();
    }
    // Starts a tween only on an object that has none, so the first 200 children hold one each and
    // a repeated call adds no duplicates.
    auto keepTweening = [&] {
        for (int i = 0; i < 200; ++i) {
            auto& o = *objects[static_cast<size_t>(i)];
            if (engine::Tween::count(o) == 0)
                engine::Tween::moveLocalTo(o, {static_cast<float>(i % 7), 0, static_cast<float>(i % 5)}, 1.0f)
                    .setEase("easeOutQuad");
        }
    };
    keepTweening();
    for (auto _ : state) {
        app.step();
        // The refill stays out of the measured time; without it the load would shrink as tweens
        // finish.
        state.PauseTiming();
        keepTweening();
        state.ResumeTiming();
    }
    state.counters["tweens"] = engine::Tween::totalCount();
}
BENCHMARK(BM_FrameWithThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
