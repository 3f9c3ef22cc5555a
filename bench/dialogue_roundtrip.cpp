// Round trip of one dialogue command: from the script thread handing a request over to the
// script seeing it done. The main thread steps the stage's frames meanwhile.
//   BM_DialogueRoundTrip/game      the game's pace: polls of 100 ms and 10 ms, 60 frames a second
//   BM_DialogueRoundTrip/fast      1 ms polls and unpaced frames: what the machinery itself costs
//   BM_DialogueTitleCommand/game   a real command of two requests (BigTitle_timed with 0 ms)
// Iteration times are the script thread's own measurements (manual time).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessPlatform.hpp"
#include "engine/script/JsEngine.hpp"
#include "game/dialogue/DialogueRequest.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/localization/Service.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

struct Probes {
    std::mutex m;
    std::vector<double> seconds;
    void add(double s) {
        std::lock_guard g(m);
        seconds.push_back(s);
    }
    size_t count() {
        std::lock_guard g(m);
        return seconds.size();
    }
    double last() {
        std::lock_guard g(m);
        return seconds.back();
    }
};

void roundTrip(benchmark::State& state, bool gamePace, const char* command) {
    engine::Log::setEnabled(false);
    engine::Application app(std::make_unique<engine::HeadlessPlatform>());
    if (!ferlow::Service::Instance()) ferlow::Service::CreateInstance("it");
    ferlow::DramaticDialogueSystem& host = ferlow::DialogueStage::create();
    if (!gamePace) {
        host.timing.queuePoll = std::chrono::milliseconds(1);
        host.timing.completionPause = std::chrono::milliseconds(1);
    }
    auto probes = std::make_shared<Probes>();
    ferlow::DramaticDialogueSystem* h = &host;
    host.scriptEngine()->registerFunction("Probe", [h, probes](engine::script::JsCall& c) {
        auto t0 = clock_type::now();
        if (!h->EnqueueAndWaitFor(ferlow::DialogueRequest::make("probe", [] { return engine::Task(); }))) {
            c.fail("stopped");  // the host is going: end the script's loop
            return engine::script::JsValue::null();
        }
        probes->add(std::chrono::duration<double>(clock_type::now() - t0).count());
        return engine::script::JsValue::null();
    });
    host.scriptEngine()->registerFunction("Clock", [](engine::script::JsCall&) {
        return engine::script::JsValue::number(
            std::chrono::duration<double>(clock_type::now().time_since_epoch()).count());
    });
    host.scriptEngine()->registerFunction("Lap", [probes](engine::script::JsCall& c) {
        probes->add(c.arg(0).toNumber());
        return engine::script::JsValue::null();
    });
    host.RunScript(std::string("while (true) { ") + command + " }", {}, "bench.js");

    const auto frame = std::chrono::microseconds(16667);
    auto next = clock_type::now();
    for (auto _ : state) {
        const size_t before = probes->count();
        while (probes->count() == before) {
            app.step();
            if (gamePace) {
                next += frame;
                if (next < clock_type::now()) next = clock_type::now();
                std::this_thread::sleep_until(next);
            } else {
                std::this_thread::yield();
            }
        }
        state.SetIterationTime(probes->last());
    }
    // Tearing the world down stops the script (its next command fails) and joins its thread.
}

void BM_DialogueRoundTrip(benchmark::State& state) {
    roundTrip(state, state.range(0) == 1, "Probe();");
}
void BM_DialogueTitleCommand(benchmark::State& state) {
    roundTrip(state, true, "var t0 = Clock(); BigTitle_timed('', 0); Lap(Clock() - t0);");
}

}  // namespace

BENCHMARK(BM_DialogueRoundTrip)
    ->Arg(1)
    ->ArgName("game")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogueRoundTrip)
    ->Arg(0)
    ->ArgName("fast")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogueTitleCommand)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
