#pragma once
// A level object on the headless engine: the move inputs (off), a LevelPlayer with the road
// block prototypes, a recorder of what the controller would hear, and a private asset folder
// for level files written by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/resources/Resources.hpp"
#include "game/level/BlockPrefabs.hpp"
#include "game/level/BlockSwapper.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/RotoClick.hpp"
#include "game/puzzle/Connectors.hpp"

namespace ferlow::testing {

struct Notices : LevelPlayer::Listener {
    std::vector<std::string> log;
    float wonTime = -1.0f;
    void onMove(int n) override { log.push_back("move " + std::to_string(n)); }
    void onGameWonInitiated() override { log.push_back("won initiated"); }
    void runLevelCompleted() override { log.push_back("level completed"); }
    void onGameWon(int moves, float time) override {
        log.push_back("won " + std::to_string(moves));
        wonTime = time;
    }
};

// A cell token that opens exactly the given sides (the first right-turn count that does).
inline std::string token(ElementType type, connectors::Mask open) {
    connectors::Mask m = connectors::shapeAtZero(type);
    for (int k = 0; k < 4; ++k, m = connectors::rotateRight(m))
        if (m == open) return elementTypeName(type) + ":" + std::to_string(k);
    ADD_FAILURE() << elementTypeName(type) << " cannot open " << int(open);
    return "";
}

class PuzzleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::root();
        assets_ = app.dataDir() / "assets";
        std::filesystem::create_directories(assets_ / "Levels");
        engine::Resources::setRoot(assets_);
        level = &engine::SceneObject::create("Level");
        level->addComponent<RotoClick>().setEnabled(false);
        level->addComponent<BlockSwapper>().setEnabled(false);
        player = &level->addComponent<LevelPlayer>();
        LevelPlayer::View view;
        view.prototypes = LevelBlocks::prototypes(LevelLook::Roads, 0);
        player->listener = &notices;
        player->random.seed(7);
        strip = &engine::SceneObject::create("Strip", level);
        view.blockStripPlaceholder = strip;
        player->setView(std::move(view));
        app.step();
    }
    void TearDown() override {
        engine::Time::setTimeScale(1.0f);
        engine::Resources::setRoot(previousRoot_);
    }

    void writeLevel(const std::string& name, const std::string& text) {
        std::ofstream(assets_ / "Levels" / name, std::ios::binary) << text;
    }
    // Writes the level and initializes the player with it as the controller would.
    bool start(const std::string& text, const std::string& levelType = "roads") {
        writeLevel("test.lvl", text);
        return player->Initialize(levelType, "test.lvl", "Level1", 0.0f, "car", "", [this] { ++loaded; });
    }
    PipeBlock& block(int x, int y) { return *player->grid.getGridElement(x, y).block; }
    // What the tap input does: one right turn of the cell.
    bool tap(int x, int y) { return player->onMove(Move::turn(x, y)); }

    engine::HeadlessApp app;
    engine::SceneObject* level = nullptr;
    engine::SceneObject* strip = nullptr;
    LevelPlayer* player = nullptr;
    Notices notices;
    int loaded = 0;

private:
    std::filesystem::path previousRoot_;
    std::filesystem::path assets_;
};

}  // namespace ferlow::testing
