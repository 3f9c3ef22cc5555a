// From the splash through the menu into a level, as a player's first presses go.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneManager.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Screenshot.hpp"
#include "game/core/PersistenceManager.hpp"
#include "game/scenes/GameScenes.hpp"

namespace {

bool activeSceneIs(const char* name) {
    auto* scene = engine::SceneManager::instance().activeScene();
    return scene && scene->name() == name;
}

}  // namespace

TEST(MenuFlow, PlayThenAnOpenLevelStartsIt) {
    engine::HeadlessApp app;
    ferlow::registerGameScenes();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.runUntil([] { return activeSceneIs("0_Splash"); }, 60));
    app.step(5);
    app.tap({540, 420});  // the play button
    ASSERT_TRUE(app.runUntil([] { return activeSceneIs("1_MainMenu"); }, 120));
    app.step(3);
    if (const char* dir = std::getenv("FERLOW_MENU_SHOTS")) engine::writeScreenshot(std::string(dir) + "/menu.png", 1080, 1920);

    app.tap({225 + 210, 1515});  // level 2 is locked on a fresh record: nothing happens
    app.step(10);
    EXPECT_TRUE(activeSceneIs("1_MainMenu"));
    EXPECT_EQ(ferlow::PersistenceManager::instance().getGameState().currentPlayLevel, -1);

    app.tap({225, 1515});  // level 1 is always open
    EXPECT_EQ(ferlow::PersistenceManager::instance().getGameState().currentPlayLevel, 0);
    EXPECT_TRUE(app.runUntil([] { return activeSceneIs("2_LevelPlayer"); }, 240));
}
