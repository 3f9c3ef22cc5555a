#pragma once
// The level runtime: owns one level while it is played. Initialize reads the level file into the
// level state and its view (the grid of block objects), places the blocks, starts the opening
// sequence and creates the solver. Play itself (moves counted, undo, the clock, the route found)
// is the level session's; this component switches the move input, shows each move on the grid,
// tells the controller, and starts the closing sequence at the solving move.
//
// The opening sequence (decoration, camera fit) and the closing scenes (camera back, blocks
// lowered, the vehicle, pins or neon, the banner) are the level screen's: they are virtual frame
// tasks here, called in the game's order, and a level object that plays them derives from this.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "game/level/Element.hpp"
#include "game/level/Grid.hpp"
#include "game/level/LevelSolver.hpp"
#include "game/puzzle/LevelKinds.hpp"
#include "game/puzzle/LevelSession.hpp"
#include "game/puzzle/LevelState.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace ferlow {

class GameController;

class LevelPlayer : public engine::Component {
public:
    // A second receiver of the notices the controller gets (tests, the developer autoplay).
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onMove(int /*movesSoFar*/) {}
        virtual void onGameWonInitiated() {}
        virtual void runLevelCompleted() {}
        virtual void onGameWon(int /*totalMoves*/, float /*time*/) {}
    };

    // What the level scene's builder gives a level object: the two cameras, the controller it
    // reports to, the box the camera frames, the block prototypes, the strip's holder, and what
    // the closing sequence drives (the three vehicles, or the prototype of the pins or spheres).
    // The builder fills one and hands it over with setView.
    struct View {
        engine::Ref<engine::Camera> cameraGame;
        engine::Ref<engine::Camera> cameraScenery;
        engine::Ref<GameController> controller;
        engine::Ref<engine::SceneObject> boundingbox;
        std::vector<Element> prototypes;
        engine::Ref<engine::SceneObject> blockStripPlaceholder;
        engine::Ref<engine::SceneObject> thing1;
        engine::Ref<engine::SceneObject> thing2;
        engine::Ref<engine::SceneObject> thing3;
        engine::Prefab newThingPrototype;
    };

    LevelPlayer();

    void setView(View view);
    const View& view() const { return view_; }

    std::mt19937 random;  // seeded by engine::Random::freshSeed(); draws the turns of empty cells
    glm::vec3 savePosition{0.0f};
    float saveOrthosize = 0.0f;
    glm::vec3 repositionOffset{0.0f};
    std::map<ElementType, Element> dprototypes;
    // The level as it is played: the puzzle as it stands (changed only by onMove and undoMove;
    // grid is its picture), userMoves, timer, isPlaying, undoableMove and whether it is solved.
    LevelSession session;
    Grid grid;
    std::unique_ptr<LevelSolver> solver;
    GameType gameType = GameType::ROTOCLICK;
    int32_t expectedMoves = 0;
    std::string levelType;
    float moveDownAmount = 0.0f;
    std::string thingId;
    engine::Ref<engine::SceneObject> thing;
    std::string thingAdditionalAnimationDirection;
    // The three names above as Initialize read them: the level kind (nullptr for a name no kind
    // has), the vehicle that drives (nullptr for none) and what its cargo does.
    const LevelKind* kind = nullptr;
    const Vehicle* vehicle = nullptr;
    CargoAction cargo = CargoAction::None;
    Listener* listener = nullptr;

    // Reads the level and sets it up (interactions off, blocks placed, opening sequence started,
    // solver made). A level file that is missing or malformed leaves the level unloaded: the
    // answer is false, loadError() says why and the callback is never called.
    bool Initialize(const std::string& levelType, const std::string& levelFileName,
                    const std::string& additionalSceneName, float extraMoveDown, const std::string& thingId,
                    const std::string& thingDirection, std::function<void()> loadCompletedCallback);
    // Reads "Levels/" + path into a new state, grid and strip; sets expectedMoves and the game
    // type (swaps with a strip). On failure nothing is built and loadError() holds the reason.
    bool FromFile(const std::string& path);
    // The same from a level text at hand; name is what error messages call it.
    bool FromText(std::string_view text, const std::string& name);
    const std::string& loadError() const { return loadError_; }

    // --- rules of play ---------------------------------------------------------------------
    // Switches the move input of this level's game type on (and points it here) or off.
    void enableGameInteractions();
    void disableGameInteractions();
    // The clock starts from zero; it runs on scaled game time until the solving move.
    void StartTimer();
    void update() override;
    // A move of the move input: played on the state and shown on the grid, counted, told to the
    // controller, then the solver runs. A move the player cannot make (a block that is not
    // movable, a place outside the grid and the strip) changes and counts nothing: false.
    bool onMove(const Move& move);
    // Takes back the last move once by its inverse: a tap turns the block back, a swap exchanges
    // the two blocks again. One move less is counted and the solver runs again.
    void undoMove();
    void trySolve();
    bool won() const { return closing_; }

protected:
    View view_;

    // The opening sequence, started by Initialize with the decorative scene, the placement
    // offset and the controller's callback. Without the level screen's version it only reports
    // the level loaded, one frame later.
    virtual engine::Task completeLoad(std::string sceneName, glm::vec3 offset,
                                      std::function<void()> loadCompletedCallback);
    // The closing sequence, started by the solving move: the controller hears that the level is
    // won at once, the scenes play, and the result goes out with the time of the solving move.
    virtual engine::Task winningSequence();
    // Its parts, in order; the level screen supplies them. The banner step tells the controller
    // and leaves it two seconds.
    virtual engine::Task resetCameraZoom();
    virtual engine::Task landOnZero(float howMuch);
    virtual engine::Task moveThing(std::string thingId);
    virtual engine::Task popNewThings();
    virtual engine::Task neonEffect();
    virtual engine::Task neonSphere();
    virtual engine::Task levelCompleted();

    void notifyMove();
    void notifyGameWonInitiated();
    void notifyRunLevelCompleted();
    void notifyGameWon();

private:
    void destroyBlocks();
    std::string loadError_;
    // The closing sequence has started (once per level, at the solving move).
    bool closing_ = false;
};

}  // namespace ferlow
