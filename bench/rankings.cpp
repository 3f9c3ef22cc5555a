// The rankings list with 10,000 players: the cost of one frame while the list scrolls (the rows
// that come into view are reloaded, the rest reused), headless at 1080 x 1920 without drawing.
#include <benchmark/benchmark.h>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"
#include "game/rankings/RankingsHost.hpp"
#include "game/rankings/RankingsPanel.hpp"
#include "game/ui/UiKit.hpp"

namespace {

using namespace ferlow;

// Measures scrolling by building the rankings panel on a canvas of its own, with a host component
// whose callbacks do nothing, so the panel runs without the rest of the game's screens. The setup
// stores the players, starts the scene, shows the list and sizes it, all before timing begins.
// Each timed pass then moves the scroll position and steps the app one frame.
class QuietHost : public engine::Component, public RankingsHost {
public:
    void OpenRankingsBlockedPopup(const std::string&, std::function<void()>, std::function<void()>) override {
    }
    void OnRankingsBackButtonPressed() override {}
    void StartRankingsTutorial() override {}
};

void BM_ScrollTenThousandRows(benchmark::State& state) {
    engine::HeadlessApp app;
    engine::Log::setEnabled(false);
    auto& scenes = engine::SceneManager::instance();
    // The scene manager is a singleton and the library may call this function several times while
    // it settles the iteration count, so the list is emptied before the scene is added again.
    scenes.clearBuildList();
    scenes.addToBuildList("Rankings", []() {
        engine::SceneObject& canvas = UiKit::canvas("Canvas", 0);
        buildRankingsPanel(canvas, canvas.addComponent<QuietHost>()).object().setActive(true);
    });
    if (!Service::IsInstantiated()) Service::CreateInstance("en");
    std::vector<Player> players;
    // Scores fall from 86800 to 76801, so the players are already in ranking order and no two tie.
    for (int i = 0; i < 10000; ++i)
        players.push_back({"d" + std::to_string(i), "Player" + std::to_string(i), 86800 - i});
    PersistenceManager::instance().setPlayers(players);
    app.start();
    app.step(2);
    auto* panel = engine::SceneObject::find("Canvas")->findChild(RankingsPanel::ObjectName);
    auto& controller = *panel->component<PopUp_Rankings_Controller>();
    // Switches the panel straight to its list state instead of waiting for a load to finish.
    controller.rankingsContainer->setActive(true);
    controller.loadingContainer->setActive(false);
    engine::RecyclingListView& list = *controller.rankingScrollView;
    list.setRowCount(static_cast<int>(players.size()));
    list.rebuild();
    app.step();

    // A steady drag speed of 40 canvas units a frame (2,400 a second), back to the top at the end.
    const float step = 40.0f / (RankingsPanel::RowHeight * 10000.0f);
    // Position 1 is the top and 0 the bottom. If a row were 100 units high, a step would be 40 /
    // 1,000,000 = 0.00004, and one trip down would take about 25,000 frames.
    float position = 1.0f;
    for (auto _ : state) {
        position -= step;
        if (position < 0.0f) position = 1.0f;
        list.setVerticalNormalizedPosition(position);
        app.step();
    }
    // Shows whether rows are being reused: a count near 10,000 would mean an object for each
    // player.
    state.counters["rows made"] = static_cast<double>(list.content->object().childCount());
    // kIsRate divides by the elapsed time, so this reads as frames per second.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace
