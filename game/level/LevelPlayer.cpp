/*
 * Turns a level text into a playable state with matching block objects, then carries each move
 * from the input to the win. Loading runs from Initialize through FromFile to FromText, which
 * fills session and grid; the session holds the puzzle as it stands and the grid only pictures it,
 * so a change goes to the session first and is then shown. Moves and undos both end in trySolve,
 * which starts the closing sequence as a task spread over frames. The game type read from the
 * level decides which input component is switched, so a level has to be read before interactions
 * are turned on or off.
 */
#include "game/level/LevelPlayer.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/resources/Resources.hpp"
#include "game/level/BlockSwapper.hpp"
#include "game/level/GameController.hpp"
#include "game/level/RotoClick.hpp"
#include "game/puzzle/LevelFile.hpp"

namespace ferlow {

LevelPlayer::LevelPlayer() : random(engine::Random::freshSeed()) {}

void LevelPlayer::setView(View view) {
    view_ = std::move(view);
}

// --- loading ------------------------------------------------------------------------------

bool LevelPlayer::Initialize(const std::string& levelType_, const std::string& levelFileName,
                             const std::string& additionalSceneName, float extraMoveDown,
                             const std::string& thingId_, const std::string& thingDirection,
                             std::function<void()> loadCompletedCallback) {
    expectedMoves = 0;
    levelType = levelType_;
    thingId = thingId_;
    moveDownAmount = extraMoveDown + 1.0f;

    // FromText fills this map only when it is empty, so it is rebuilt here to follow the current
    // view. If two prototypes share a type, the later one wins.
    dprototypes.clear();
    for (const Element& p : view_.prototypes) dprototypes[p.type] = p;

    if (!FromFile(levelFileName)) return false;

    // Has to follow FromFile, because gameType, which picks the input to switch off, is set there.
    disableGameInteractions();

    kind = LevelKind::named(levelType);
    const ThingChoice choice = chooseThing(thingId);
    if (choice.what == ThingChoice::What::NoVehicle) {
        thing.reset();
        vehicle = nullptr;
    } else if (choice.what == ThingChoice::What::Drive) {
        vehicle = choice.vehicle;
        // The vehicle selects one of the view's three scene objects; the closing sequence receives
        // thingId separately.
        switch (vehicle->id) {
            case Vehicle::Id::Car:
                thing = view_.thing1;
                break;
            case Vehicle::Id::Truck:
                thing = view_.thing2;
                break;
            case Vehicle::Id::Tractor:
                thing = view_.thing3;
                break;
        }
    }
    thingAdditionalAnimationDirection = thingDirection;
    cargo = parseCargoAction(thingDirection);

    // The box frames the grid for the camera; the cells are centred in it, one unit apart.
    const auto w = static_cast<float>(grid.getGridWidth());
    const auto h = static_cast<float>(grid.getGridHeight());
    glm::vec3 boxPosition{0.0f};
    if (auto* box = view_.boundingbox.get()) {
        box->transform().setLocalScale({w, h, 1.0f});
        boxPosition = box->transform().localPosition();
    }
    // Half the grid is subtracted to reach the box's corner, and half a unit added to reach the
    // centre of the first cell. A 4 by 6 grid in a box at the origin gives (-1.5, -2.5), so the
    // columns run from -1.5 to 1.5. Without a box the origin serves as its centre.
    repositionOffset = {boxPosition.x - w * 0.5f + 0.5f, boxPosition.y - h * 0.5f + 0.5f, 0.0f};
    grid.reposition(repositionOffset);

    // The base completeLoad waits for the end of the frame before calling back, so the solver made
    // on the next line exists by then.
    startTask(completeLoad(additionalSceneName, repositionOffset, std::move(loadCompletedCallback)));
    solver = std::make_unique<LevelSolver>(*this);
    return true;
}

// Destroys the scene objects of cells and strip, then swaps in an empty grid so that no element
// still refers to a destroyed object.
void LevelPlayer::destroyBlocks() {
    for (auto& column : grid.grid)
        for (auto& e : column)
            if (e.sceneobject) engine::SceneObject::destroy(e.sceneobject.get());
    for (auto& e : grid.blockstrip)
        if (e.sceneobject) engine::SceneObject::destroy(e.sceneobject.get());
    grid = Grid{};
}

bool LevelPlayer::FromFile(const std::string& path) {
    const std::string resource = "Levels/" + path;
    auto text = engine::Resources::loadText(resource);
    if (!text) {
        loadError_ = "Level file '" + resource + "': not found";
        engine::Log::error(loadError_);
        return false;
    }
    return FromText(*text, resource);
}

// Everything that can be refused is checked before destroyBlocks, so a failure leaves the previous
// session and grid in place and only sets the error text.
bool LevelPlayer::FromText(std::string_view text, const std::string& name) {
    // Stores and logs the reason, and answers false so that callers can return its result
    // directly.
    auto fail = [&](const std::string& reason) {
        loadError_ = "Level file '" + name + "': " + reason;
        engine::Log::error(loadError_);
        return false;
    };
    auto loaded = LevelFile::parse(text);
    if (!loaded) return fail(loaded.error().message());
    const LevelFile& level = loaded.level();
    if (dprototypes.empty())  // read without Initialize (tests, tools)
        for (const Element& p : view_.prototypes) dprototypes[p.type] = p;

    // Every type needs a prototype; check them all before the first block is made.
    auto missing = [&](const CellSpec& c) {
        auto it = dprototypes.find(c.type);
        return it == dprototypes.end() || !it->second.prototype || !*it->second.prototype;
    };
    // Row y is reported as 4 + y and the strip as the number after the last row: with 5 rows,
    // cells give 4 to 8 and the strip gives 9.
    for (int32_t y = 0; y < level.rows; ++y)
        for (int32_t x = 0; x < level.cols; ++x)
            if (missing(level.cell(x, y)))
                return fail(LevelFileError{
                    4 + y, "no prototype for block type " + elementTypeName(level.cell(x, y).type)}
                                .message());
    for (const auto& c : level.strip)
        if (missing(c))
            return fail(
                LevelFileError{4 + level.rows, "no prototype for block type " + elementTypeName(c.type)}
                    .message());

    // From here on the old level is gone and nothing below returns false.
    destroyBlocks();
    loadError_.clear();
    expectedMoves = level.par;
    session = LevelSession(LevelState::fromLevel(level, &random));
    const LevelState& state = session.state();
    gameType = state.gameType();
    // The view: one block object per cell and strip slot, turned as the state says.
    auto blockOf = [&](const LevelState::Block& b) {
        // Indexing the map with an unknown type would quietly add an empty element, hence the
        // check of all types beforehand.
        Element e = dprototypes[b.type].createInstance(object(), 0, 0);
        if (e.block) e.block->turnRight(b.orientation);
        return e;
    };
    grid.createGrid(state.width(), state.height());
    for (int32_t y = 0; y < state.height(); ++y)
        for (int32_t x = 0; x < state.width(); ++x) grid.setGridElement(x, y, blockOf(state.at(x, y)));
    // Initialize repositions once more with the box offset; a level read directly from text keeps
    // this placement.
    grid.reposition();

    grid.createStrip(static_cast<int32_t>(state.strip().size()));
    // Strip blocks hang under the placeholder if there is one, otherwise under this object, one
    // unit apart: slot 3 sits at local x = 3.
    engine::SceneObject* holder = view_.blockStripPlaceholder ? view_.blockStripPlaceholder.get() : &object();
    for (size_t i = 0; i < state.strip().size(); ++i) {
        Element block = blockOf(state.strip()[i]);
        if (block.sceneobject) {
            block.sceneobject->setParent(holder, false);
            block.sceneobject->transform().setLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        }
        grid.setStripElement(static_cast<int32_t>(i), std::move(block));
    }
    return true;
}

// --- rules of play ------------------------------------------------------------------------

void LevelPlayer::enableGameInteractions() {
    // Only the component that fits gameType is touched, and a missing one is skipped without an
    // error.
    if (gameType == GameType::ROTOCLICK) {
        if (auto* input = object().component<RotoClick>()) {
            input->setEnabled(true);
            input->player = this;
        }
    } else if (gameType == GameType::SWAPPER) {
        if (auto* input = object().component<BlockSwapper>()) {
            input->setEnabled(true);
            input->player = this;
        }
    }
}

void LevelPlayer::disableGameInteractions() {
    if (gameType == GameType::ROTOCLICK) {
        if (auto* input = object().component<RotoClick>()) input->setEnabled(false);
    } else if (gameType == GameType::SWAPPER) {
        if (auto* input = object().component<BlockSwapper>()) input->setEnabled(false);
    }
}

void LevelPlayer::StartTimer() {
    session.startTimer();
}

void LevelPlayer::update() {
    session.tick(engine::Time::deltaTime());
}

// The session judges the move first, so a refused one returns before the grid or the count
// changes. Listeners are told before trySolve, so they have the final count before any news of the
// win.
bool LevelPlayer::onMove(const Move& move) {
    if (!session.play(move)) return false;
    grid.show(move);
    notifyMove();
    trySolve();
    return true;
}

// The session hands back the inverse move, which the grid shows like any other.
void LevelPlayer::undoMove() {
    if (!session.undoableMove) return;
    if (const std::optional<Move> back = session.undo()) grid.show(*back);
    notifyMove();
    trySolve();
}

// The tests run left to right, so the solver is asked only once the session counts as solved.
// Without a solver, as after FromText alone, no closing sequence starts.
void LevelPlayer::trySolve() {
    // Once the route is found the level is over: a stray move after it never starts a second
    // closing sequence. The solver records the route for the closing scenes.
    if (closing_ || !session.solved() || !solver || !solver->isSolved()) return;
    // Set before the task starts, so a move made while the scenes play is stopped by the test
    // above.
    closing_ = true;
    startTask(winningSequence());
}

// --- notices ------------------------------------------------------------------------------

void LevelPlayer::notifyMove() {
    // The controller hears each notice before the listener, and either may be absent.
    if (auto* c = view_.controller.get()) c->onMove(session.userMoves);
    if (listener) listener->onMove(session.userMoves);
}
void LevelPlayer::notifyGameWonInitiated() {
    if (auto* c = view_.controller.get()) c->onGameWonInitiated();
    if (listener) listener->onGameWonInitiated();
}
void LevelPlayer::notifyRunLevelCompleted() {
    if (auto* c = view_.controller.get()) c->runLevelCompleted();
    if (listener) listener->runLevelCompleted();
}
void LevelPlayer::notifyGameWon() {
    if (auto* c = view_.controller.get()) c->onGameWon(session.userMoves, session.timer);
    if (listener) listener->onGameWon(session.userMoves, session.timer);
}

// --- the level screen's sequences ---------------------------------------------------------

engine::Task LevelPlayer::completeLoad(std::string, glm::vec3, std::function<void()> loadCompletedCallback) {
    co_await engine::endOfFrame();
    if (loadCompletedCallback) loadCompletedCallback();
}

// Each step is awaited, so the next begins only when the previous one has finished. A level of
// unknown kind skips the special scenes but still gets the banner and the result.
engine::Task LevelPlayer::winningSequence() {
    notifyGameWonInitiated();
    co_await resetCameraZoom();
    co_await landOnZero(moveDownAmount);
    if (kind) switch (kind->id) {
            case LevelKind::Id::Pipes:
                co_await popNewThings();
                break;
            case LevelKind::Id::Roads:
                co_await moveThing(thingId);
                break;
            case LevelKind::Id::Neon:
                // The spheres wait until the neon effect has ended.
                co_await neonEffect();
                co_await neonSphere();
                break;
        }
    co_await levelCompleted();
    notifyGameWon();
}

// This step and the five below finish at once in the base class, so without overrides the sequence
// goes straight from the win notice to the banner.
engine::Task LevelPlayer::resetCameraZoom() {
    co_return;
}
engine::Task LevelPlayer::landOnZero(float) {
    co_return;
}
// The id is taken by value so that the coroutine keeps its own copy across suspensions.
engine::Task LevelPlayer::moveThing(std::string) {
    co_return;
}
engine::Task LevelPlayer::popNewThings() {
    co_return;
}
engine::Task LevelPlayer::neonEffect() {
    co_return;
}
engine::Task LevelPlayer::neonSphere() {
    co_return;
}

// The notice goes out before the wait, so onGameWon follows runLevelCompleted by about two
// seconds.
engine::Task LevelPlayer::levelCompleted() {
    notifyRunLevelCompleted();
    co_await engine::wait(2.0);
}

}  // namespace ferlow
