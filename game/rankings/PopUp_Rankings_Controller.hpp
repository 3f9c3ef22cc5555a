#pragma once
// The rankings panel of the main menu: brings the player record up to date with the service,
// fetches the ranking and shows one of four views (loading, ranking, update error, connection
// error). An unregistered player whom the service does not know is offered the nickname screen,
// and so is a registered one whose nickname the service refuses (taken by another device first,
// or no longer allowed). A score the service refuses (it holds this device under a secret the
// saved game lacks) is told in a line above the ranking, which still shows. The own row shows
// where the player stands even below the top.
//
// Replies of an earlier opening still arrive and switch the views of this same panel; a reply
// that finds the panel gone is dropped, and one that finds it closed changes no screen outside
// it (no locked-ranking question, no tutorial over the menu).
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/puzzle/Player.hpp"

namespace engine {
class Image;
class RecyclingListView;
class SceneObject;
class Text;
}  // namespace engine

namespace ferlow {

class BackendService;
struct BackendFailure;
class GameState;
class PersistenceManager;
class RankingsHost;

class PopUp_Rankings_Controller : public engine::Component {
public:
    // Set in the scene. The host is the main menu's controller (a RankingsHost).
    engine::Ref<engine::Component> uiController;
    engine::Ref<engine::SceneObject> rankingsContainer;
    engine::Ref<engine::SceneObject> loadingContainer;
    engine::Ref<engine::SceneObject> updateErrorContainer;
    engine::Ref<engine::SceneObject> connectionErrorContainer;
    engine::Ref<engine::Image> spinnerOuterImage;
    engine::Ref<engine::Text> positionText;
    engine::Ref<engine::Text> nicknameText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::RecyclingListView> rankingScrollView;
    float ownRowFontSize = 50.0f;
    // The line above the list saying the player's score was refused, and how far the list moves
    // down (and shortens) while it shows.
    engine::Ref<engine::SceneObject> scoreRefusedNotice;
    float scoreRefusedDrop = 0.0f;

    // Taken when the object is created.
    engine::Ref<PersistenceManager> persistenceManager;
    GameState* gameState = nullptr;
    BackendService* backendService = nullptr;

    void awake() override;
    void update() override;

    // Each time the panel opens, after it was made visible.
    void Initialize();
    void GetRankings(const Player& player);
    void ShowConnectionError(const std::string& message);
    void ShowUpdateError(const std::string& message);

    // The back buttons of every view.
    void OnBackButtonPressed();

    // While a dialogue's figures stand on the screen's lower part, the list ends above their
    // heads (canvas units above the screen's bottom edge) so that no row stands behind them;
    // 0 gives the list back its full length.
    void keepListAbove(float height);

private:
    enum class View { Loading, Ranking, UpdateError, ConnectionError };
    void show(View view);
    RankingsHost* host() const;
    bool isOpen() const;
    // An UpdatePlayer that failed: a refused nickname offers the nickname screen again.
    void onUpdateRefused(const BackendFailure& failure);
    // The yes/no question whether to go and choose a nickname, with the text of that key.
    void offerNickname(const std::string& textKey);
    // GetRankings; with scoreRefused the ranking shows under the line saying the score was not
    // sent. The reply carries the flag, so a late reply of an earlier opening shows its own.
    void fetchRankings(const Player& player, bool scoreRefused);
    // Puts the list where it belongs now: below the refusal line while it shows, ending above
    // keptAbove_ while that is set.
    void placeList();

    bool listPlaceKept_ = false;
    float listTop_ = 0.0f, listHeight_ = 0.0f;  // the list's place as built
    float keptAbove_ = 0.0f;
};

}  // namespace ferlow
