#pragma once
// The main menu: the two worlds (and a locked third page) as pages of a horizontal paging view,
// each with a picture that grows with the player's progress; the level map, the settings, the
// legal pages and the contact mail, the rankings panel; the first-time dialogues; and the start
// of a level, with its loader. Every popup opened from here is a copy of its template under
// the top-level popup container.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneManager.hpp"
#include "game/rankings/RankingsHost.hpp"

namespace engine {
class SceneObject;
class Text;
class Image;
class Toggle;
class PagedScrollView;
}  // namespace engine

namespace ferlow {

class FadeAlpha;
class GameState;
class PersistenceManager;
class PopUp_BonusLevelBlocked_Controller;
class PopUp_Levels_Controller;
class PopUp_OK_Controller;
class PopUp_Settings_Controller;
class PopUp_YesNo_Controller;

class UIController : public engine::Component, public RankingsHost {
public:
    using OkCallback = std::function<void(PopUp_OK_Controller&)>;
    using YesNoCallback = std::function<void(PopUp_YesNo_Controller&)>;
    using BonusBlockedCallback = std::function<void(PopUp_BonusLevelBlocked_Controller&)>;

    // What the main menu's builder makes for the controller: the scene objects it drives, the
    // popup templates and the dialogue scripts. The builder fills one and hands it over with
    // setView before the first frame.
    struct View {
        engine::Ref<engine::Text> sectionTitle;
        engine::Ref<engine::PagedScrollView> worldScrollSnap;
        engine::Ref<engine::Image> worldBiometano;
        engine::Ref<engine::Image> worldEfficienzaEnergetica;
        engine::Ref<engine::SceneObject> PopupLevels;
        engine::Ref<engine::SceneObject> PopupSettings;
        // The rankings panel's object (its controller is the rankings screen's).
        engine::Ref<engine::SceneObject> PopupRankings;
        engine::Ref<engine::Toggle> soundOnOff;
        engine::Ref<engine::Toggle> musicOnOff;
        engine::Ref<engine::Toggle> notificationsOnOff;
        engine::Ref<engine::SceneObject> topLevelPopupContainer;
        engine::Prefab PopupYesNoPrototype;
        engine::Prefab PopupOkPrototype;
        engine::Prefab PopupLevelBlockedPrototype;
        engine::Prefab PopupBonusLevelBlockedPrototype;
        engine::Prefab PopupBonusLevelUnlockedPrototype;
        engine::Prefab PopupRankingsBlockedPrototype;
        engine::Ref<FadeAlpha> fadeFromBlack;
        engine::Ref<engine::SceneObject> loader;
        engine::Ref<engine::SceneObject> dramaticDialogueController;
        // Resource paths of the dialogue scripts.
        std::string tutorialFirstWelcome;
        std::string tutorialWorldBiometano;
        std::string tutorialWorldEfficienzaEnergetica;
        std::string rankingsButtonTutorial;
        std::string rankingsPageTutorial;
        std::string epilogueBiometano;
        std::string epilogueEfficienza;
    };

    // Set by the controller itself at start and while a level loads.
    engine::Ref<PersistenceManager> pm;
    std::shared_ptr<engine::AsyncOperation> loading;
    // A world's package is on its way (the loader shows).
    bool fetchingWorld = false;

    void setView(View view);
    const View& view() const { return view_; }

    void start() override;
    void update() override;

    // Page buttons and the paging view.
    void switchToBiometano();
    void switchToEfficienzaEnergetica();
    void switchToLocked();
    // The pager's page-changed event: the swipe sound and the page's title.
    void onChangePage(int page);

    void onOpenLevels(int section);
    void onCloseLevels();
    void onOpenSettings();
    void onCloseSettings();
    void onTermsAndconditions();
    void onLegalNotes();
    void onContactUs();
    void OnRankingsButtonPressed();

    // RankingsHost.
    void OpenRankingsBlockedPopup(const std::string& text, std::function<void()> yes,
                                  std::function<void()> no) override;
    void OnRankingsBackButtonPressed() override;
    void StartRankingsTutorial() override;

    void startPlayLevel(int levelId);
    void openLevelBlockedPopup(const std::string& text, OkCallback ok);
    void OpenBonusLevelBlockedPopup(const std::string& text, int starCount, BonusBlockedCallback ok);
    void OpenBonusLevelUnlockedPopup(const std::string& text, OkCallback ok);
    void openOkPopup(const std::string& text, OkCallback ok);
    void openYesNoPopup(const std::string& text, YesNoCallback yes, YesNoCallback no);

    // The picture number of a world (1 to 12): one more than its levels with stars counted
    // from its first without a gap, at most 12.
    static int worldPictureNumber(const GameState& state, int world);

private:
    View view_;

    // Shows the dialogue host and hands it a script; sets the flag, saves, and sends the start
    // event. The finish event is sent when the script ends, then `then` runs.
    void runFirstTimeDialogue(const std::string& script, bool& seen, const std::string& name,
                              std::function<void()> then = {});
    void askToOpen(const std::string& textKey, const std::string& event, const std::string& url);
    void showWorldPictures();
    void showWorldPicture(engine::Image* image, const std::string& stem, int number);
    // True when world's pictures are here. Otherwise its package is fetched behind the loader,
    // then whenArrived runs; when it cannot come, the player is told so and goes back to the
    // first world's page.
    bool awaitWorld(int world, std::function<void()> whenArrived);
    // The title of page 0, 1 or 2; other pages change nothing.
    void showSectionTitle(int page);
    engine::Task levelLoad();
    GameState& state();
};

}  // namespace ferlow
