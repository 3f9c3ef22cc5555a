// Every level the catalogue names loads in the game's runtime with its level type's blocks;
// the level checker (a CTest of its own) proves each solvable at its par.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/level/BlockPrefabs.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/puzzle/GameState.hpp"

namespace ferlow {
namespace {

TEST(ShippedLevels, EveryCatalogueLevelLoadsAndEachWorldHasSwapLevels) {
    engine::HeadlessApp app;
    GameState catalogue;
    std::vector<std::pair<std::string, int>> keys{{"tutorial", -1}};
    for (LevelId level : LevelId::all()) keys.emplace_back(level.catalogueKey(), level.world());
    std::map<int, int> swapLevelsOfWorld;
    for (const auto& [key, world] : keys) {
        SCOPED_TRACE(key);
        auto& object = engine::SceneObject::create("Level " + key);
        auto& player = object.addComponent<LevelPlayer>();
        LevelPlayer::View view;
        view.prototypes =
            BlockPrefabs::prototypes(BlockPrefabs::ModelBuilder{});  // the rules need no pictures
        player.setView(std::move(view));
        ASSERT_TRUE(player.Initialize(catalogue.getLevelType(key), catalogue.getLevelFilename(key), "", 0.0f,
                                      "", "", {}))
            << player.loadError();
        EXPECT_GE(player.expectedMoves, 1);
        EXPECT_FALSE(player.solver->isSolved());
        const int w = player.grid.getGridWidth(), h = player.grid.getGridHeight();
        EXPECT_TRUE(w >= 3 && h >= 3 && w <= 7 && h <= 7) << w << "x" << h;
        if (world >= 0 && player.gameType == GameType::SWAPPER) ++swapLevelsOfWorld[world];
        engine::SceneObject::destroy(object);
        app.step();
    }
    EXPECT_GE(swapLevelsOfWorld[0], 3);
    EXPECT_GE(swapLevelsOfWorld[1], 3);
}

}  // namespace
}  // namespace ferlow
