/*
 * Runs the main menu: the world pages, the level map, the popups, the first-time dialogues and the
 * way into a level. The buttons and pages are handed in as a View, which has to be set before
 * start, where the saved state is applied and any due dialogue begins. Progress lives in the
 * shared GameState, reached through the persistence manager; it decides which pictures, dialogues
 * and map appear. A world that has still to be fetched puts off the action that asked for it, and
 * that action is run again on arrival. Fetching a world and loading a level share one loader
 * picture, so each has to respect the other's use of it.
 */
#include "game/menu/UIController.hpp"

#include <fmt/format.h>
#include <utility>

#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PagedScrollView.hpp"
#include "engine/ui/PanelMotion.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/localization/LocalizerText.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/CompanyAddresses.hpp"
#include "game/menu/LevelMapConstants.hpp"
#include "game/menu/PopUp_BonusLevelBlocked_Controller.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/PopUp_Settings_Controller.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/SceneNames.hpp"
#include "game/ui/WorldPackage.hpp"

namespace ferlow {

namespace {

// Taking 0.1 from a float twenty times may leave a tiny remainder instead of zero; this margin
// keeps levelLoad from waiting one more round for it.
constexpr float kCountdownEpsilon = 1e-4f;
constexpr float kReadyProgress = 0.88f;

std::string localized(const std::string& key) {
    // Without a localization service the result is an empty text, so callers need no check of
    // their own.
    Service* s = Service::Instance();
    return s ? s->GetText(key) : std::string();
}

bool hasStars(const GameState& state, LevelId level) {
    return state.getLevelStars(level.key()) > 0;
}

}  // namespace

GameState& UIController::state() {
    // Valid only once start has set pm.
    return pm->getGameState();
}

int UIController::worldPictureNumber(const GameState& state, int world) {
    // Counts the unbroken run of won levels from the first one. With levels 0 to 4 and 7 won the
    // run is 5 and the picture is number 6; with all twelve won the sum would be 13 and is held at
    // 12, the last picture.
    int played = 0;
    while (played < LevelId::LevelsPerWorld && hasStars(state, LevelId::regular(world, played))) ++played;
    return std::min(played + 1, 12);
}

void UIController::showWorldPictures() {
    const int biometano = worldPictureNumber(state(), 0);
    const int efficienza = worldPictureNumber(state(), 1);
    if (Constants::debugEnabled)
        engine::Log::info(fmt::format("World pictures: biometano {}, efficienza {}", biometano, efficienza));
    showWorldPicture(view_.worldBiometano.get(), "Worlds/WorldSelect_Biometano_", biometano);
    showWorldPicture(view_.worldEfficienzaEnergetica.get(), "Worlds/WorldSelect_Efficienza_", efficienza);
}

// In a browser a world's later pictures come in a package of their own: until it is here the
// page shows the latest picture it has, and the one due once it has arrived.
void UIController::showWorldPicture(engine::Image* image, const std::string& stem, int number) {
    if (!image) return;
    // Steps back over the pictures that are still to come: if 7 is due and 5 to 7 have not
    // arrived, 4 is shown. Number 1 is the floor and is loaded without this test.
    int shown = number;
    while (shown > 1 && engine::Resources::later(stem + std::to_string(shown))) --shown;
    image->sprite = engine::Sprite::load(stem + std::to_string(shown));
    // Nothing is fetched when the picture due is already the one shown.
    if (shown == number) return;
    engine::Ref<UIController> self(this);
    engine::Resources::fetch(stem + std::to_string(number), [self](bool ok) {
        // On arrival both worlds are worked out afresh from the state, since the number due may
        // have changed in the meantime. After a failed fetch the earlier picture simply stays.
        if (self && ok) self->showWorldPictures();
    });
}

// True means the world is here and the caller goes on by itself; whenArrived is then not called.
// False means a fetch was started: the caller has to stop, and whenArrived runs later if the fetch
// succeeds.
bool UIController::awaitWorld(int world, std::function<void()> whenArrived) {
    if (worldHere(world)) return true;
    // Makes update turn the loader while no level is loading.
    fetchingWorld = true;
    if (view_.loader) view_.loader->setActive(true);
    engine::Ref<UIController> self(this);
    fetchWorld(world, [self, whenArrived = std::move(whenArrived)](bool ok) {
        if (!self) return;
        self->fetchingWorld = false;
        // If a level began to load during the fetch, the loader now belongs to levelLoad, which
        // hides it itself.
        if (self->view_.loader && !self->loading) self->view_.loader->setActive(false);
        if (ok) {
            if (whenArrived) whenArrived();
            return;
        }
        // No network (or a broken package): said so, and back to the first world, which is here.
        if (self->view_.worldScrollSnap) self->view_.worldScrollSnap->goToPage(0);
        self->openOkPopup(localized("nickname_error_network_retry"), {});
    });
    return false;
}

void UIController::setView(View view) {
    view_ = std::move(view);
}

void UIController::start() {
    // Has to be the first step, as state() goes through this pointer.
    pm = &PersistenceManager::instance();
    GameState& gs = state();
    SoundManager::instance().PlayBGM("menu", true);

    // Set silently: these values come from the record and are not choices of the player's.
    if (view_.soundOnOff) view_.soundOnOff->setIsOnWithoutNotify(gs.soundActive);
    if (view_.musicOnOff) view_.musicOnOff->setIsOnWithoutNotify(gs.musicActive);
    if (view_.notificationsOnOff) view_.notificationsOnOff->setIsOnWithoutNotify(gs.notificationsActive);

    showWorldPictures();

    if (view_.fadeFromBlack) {
        engine::Image* curtain = view_.fadeFromBlack->fader.get();
        // While the curtain fades it takes the presses, so nothing behind it can be pressed too
        // early; the callback at the end lets them through again.
        if (curtain) curtain->raycastTarget = true;
        engine::Ref<engine::Image> curtainRef(curtain);
        view_.fadeFromBlack->alphaFrom = 1.0f;
        view_.fadeFromBlack->alphaTo = 0.0f;
        view_.fadeFromBlack->onFadeOutUpdate(1.0f);
        view_.fadeFromBlack->Go([curtainRef] {
            if (curtainRef) curtainRef->raycastTarget = false;
        });
    }

    if (view_.dramaticDialogueController) view_.dramaticDialogueController->setActive(false);
    // The first world's page: no page changed, so no swipe is heard.
    if (view_.worldScrollSnap) view_.worldScrollSnap->goToPage(0, false);
    // Called directly, because onChangePage, which sets the title after a swipe, is not to run
    // here.
    showSectionTitle(0);

    // A section still recorded here means the map was open when the menu was left, for instance to
    // play a level, so it is opened again. onCloseLevels puts the value back to -1.
    if (gs.menuOpenDirectSection != -1) {
        SoundManager::instance().PlaySFX("level_unlock");
        onOpenLevels(gs.menuOpenDirectSection);
    }

    engine::Ref<UIController> self(this);
    // One of the two at most: the rankings hint waits for a start of the menu at which the welcome
    // has already been seen.
    if (!gs.tutorialWelcomeSeen) {
        runFirstTimeDialogue(view_.tutorialFirstWelcome, gs.tutorialWelcomeSeen, "welcome", [self] {
            if (!self) return;
            GameState& s = self->state();
            // The welcome leads into level 0 only once. The seen flag alone would not ensure this:
            // with its script missing the welcome stays due and this callback still runs at each
            // start.
            if (s.forcedBootToLevelZero) return;
            s.forcedBootToLevelZero = true;
            // Saved before the level starts, so leaving the game during the load does not force it
            // again.
            self->pm->Synchronize();
            self->startPlayLevel(0);
        });
    } else if (!gs.RankingsButtonTutorialSeen) {
        runFirstTimeDialogue(view_.rankingsButtonTutorial, gs.RankingsButtonTutorialSeen, "rankingsButton");
    }
    // Index 11 is the last regular level of a world. The two epilogues are tested apart from the
    // hints above and from each other.
    if (hasStars(gs, LevelId::regular(0, 11)) && !gs.epilogueBiometanoSeen)
        runFirstTimeDialogue(view_.epilogueBiometano, gs.epilogueBiometanoSeen, "epilogue:biometano");
    if (hasStars(gs, LevelId::regular(1, 11)) && !gs.epilogueEfficienzaSeen)
        runFirstTimeDialogue(view_.epilogueEfficienza, gs.epilogueEfficienzaSeen, "epilogue:efficienza");
}

void UIController::update() {
    // Runs during a level load or a world fetch. The turning part is the loader's first child, so
    // a loader without children is left alone.
    if (!(loading || fetchingWorld) || !view_.loader || view_.loader->childCount() == 0) return;
    engine::Transform& spinner = view_.loader->child(0).transform();
    spinner.setLocalRotation(spinner.localRotation() * engine::Transform::euler({0.0f, 0.0f, -1.0f}));
}

// Plays a dialogue that is meant to be seen once. The flag is passed by reference and points into
// the game state, so setting it here changes the record that is then saved. The optional action
// runs when the dialogue finishes, or at once when it cannot be played; callers can rely on it to
// go on in both cases.
void UIController::runFirstTimeDialogue(const std::string& script, bool& seen, const std::string& name,
                                        std::function<void()> then) {
    auto* host = view_.dramaticDialogueController
                     ? view_.dramaticDialogueController->component<DramaticDialogueSystem>()
                     : nullptr;
    auto text = engine::Resources::loadText(script);
    if (!host || !text || text->empty()) {
        // Without its script the dialogue cannot run; it stays due and the menu goes on.
        engine::Log::error("Dialogue script '" + script + "' is missing");
        if (then) then();
        return;
    }
    // The stage was switched off in start and has to be on before the script runs.
    view_.dramaticDialogueController->setActive(true);
    host->RunScript(
        *text,
        [name, then = std::move(then)] {
            engine::Analytics::designEvent("tutorial:finish:" + name);
            if (then) then();
        },
        script);
    // Marked as seen once it has been started, not at its end: a player who quits halfway is not
    // shown it again.
    seen = true;
    pm->Synchronize();
    engine::Analytics::designEvent("tutorial:start:" + name);
}

// --- pages --------------------------------------------------------------------------------

void UIController::switchToBiometano() {
    if (view_.worldScrollSnap) view_.worldScrollSnap->goToPage(0);
}
void UIController::switchToEfficienzaEnergetica() {
    if (view_.worldScrollSnap) view_.worldScrollSnap->goToPage(1);
}
void UIController::switchToLocked() {
    if (view_.worldScrollSnap) view_.worldScrollSnap->goToPage(2);
}

void UIController::onChangePage(int page) {
    SoundManager::instance().PlaySFX("menu_swipe");
    showSectionTitle(page);
    // Turning to a page already starts the fetch of its world. There is nothing to do on arrival,
    // so the callback is empty and the result is not needed.
    awaitWorld(page, {});
}

void UIController::showSectionTitle(int page) {
    const std::string* key = page == 0   ? &Constants::SECTION_BIOMETANO
                             : page == 1 ? &Constants::SECTION_EFFICIENZA_ENERGETICA
                             : page == 2 ? &Constants::SECTION_LOCKED
                                         : nullptr;
    // A page other than these three keeps the title that is already there.
    if (!key || !view_.sectionTitle) return;
    // The title follows a change of language too.
    if (auto* localizer = view_.sectionTitle->object().component<LocalizerText>())
        localizer->UpdateLocalization(*key);
    else
        view_.sectionTitle->text = localized(*key);
}

// --- level map ----------------------------------------------------------------------------

void UIController::onOpenLevels(int section) {
    GameState& gs = state();
    // Only sections 0 and 1 have a level map; for the rest the player is told that it is still to
    // come.
    if (section != 0 && section != 1) {
        openOkPopup(localized("coming_soon"), {});
        return;
    }
    engine::Ref<UIController> self(this);
    // If the world has to be fetched, this call ends here and the whole method runs again with the
    // same section once it has arrived. Nothing before this point may therefore change the state.
    if (!awaitWorld(section, [self, section] {
            if (self) self->onOpenLevels(section);
        }))
        return;
    // The first world's hint waits until its first level has stars, whereas the second world's
    // comes the first time its map is opened.
    if (section == 0 && hasStars(gs, LevelId::regular(0, 0)) && !gs.tutorialWorld0Seen)
        runFirstTimeDialogue(view_.tutorialWorldBiometano, gs.tutorialWorld0Seen, "world:biometano");
    if (section == 1 && !gs.tutorialWorld1Seen)
        runFirstTimeDialogue(view_.tutorialWorldEfficienzaEnergetica, gs.tutorialWorld1Seen,
                             "world:efficienza");
    // Remembered so that start can open the same map again when the menu comes back.
    gs.menuOpenDirectSection = section;
    if (view_.PopupLevels) {
        engine::PanelMotion::show(*view_.PopupLevels);
        if (auto* levels = view_.PopupLevels->component<PopUp_Levels_Controller>())
            levels->onOpenLevels(section);
    }
}

void UIController::onCloseLevels() {
    // Cleared before the popup is looked at, so the map does not reopen at the next start even if
    // the view has no popup.
    state().menuOpenDirectSection = -1;
    if (!view_.PopupLevels) return;
    if (auto* levels = view_.PopupLevels->component<PopUp_Levels_Controller>()) levels->onCloseLevels();
    engine::PanelMotion::hide(*view_.PopupLevels);
}

// --- settings, legal pages, contact -------------------------------------------------------

void UIController::onOpenSettings() {
    SoundManager::instance().PlaySFX("menu_window_open");
    if (!view_.PopupSettings) return;
    engine::PanelMotion::show(*view_.PopupSettings);
    // The switches are read afresh at each opening, because the values can have changed since the
    // last one.
    if (auto* settings = view_.PopupSettings->component<PopUp_Settings_Controller>())
        settings->onOpenSettings();
}

void UIController::onCloseSettings() {
    SoundManager::instance().PlaySFX("menu_window_close");
    if (view_.PopupSettings) engine::PanelMotion::hide(*view_.PopupSettings);
}

void UIController::askToOpen(const std::string& textKey, const std::string& event, const std::string& url) {
    // The action for "no" is left empty, so declining reports nothing and opens nothing.
    openYesNoPopup(localized(textKey),
                   [event, url](PopUp_YesNo_Controller&) {
                       // Reported on "yes" even if no address is set; only the opening of the page
                       // depends on the address.
                       engine::Analytics::designEvent(event);
                       if (!url.empty()) engine::Device::openUrl(url);
                   },
                   {});
}

void UIController::onTermsAndconditions() {
    askToOpen("terms_conditions", "settings:termsandconds", Constants::TERM_AND_COND_URL());
}
void UIController::onLegalNotes() {
    askToOpen("legal_notes", "settings:legalnotes", Constants::LEGAL_NOTES_URL());
}
void UIController::onContactUs() {
    askToOpen("contact_us", "settings:contactus", Constants::CONTACT_US_URL());
}

// --- rankings -----------------------------------------------------------------------------

void UIController::OnRankingsButtonPressed() {
    SoundManager::instance().PlaySFX("menu_window_open");
    if (!view_.PopupRankings) return;
    engine::PanelMotion::show(*view_.PopupRankings);
    // The panel is initialized again each time it is opened, and only after it has been shown.
    if (auto* panel = view_.PopupRankings->component<PopUp_Rankings_Controller>()) panel->Initialize();
}

void UIController::OnRankingsBackButtonPressed() {
    SoundManager::instance().PlaySFX("menu_window_close");
    if (view_.PopupRankings) engine::PanelMotion::hide(*view_.PopupRankings);
}

void UIController::OpenRankingsBlockedPopup(const std::string& text, std::function<void()> yes,
                                            std::function<void()> no) {
    // Callers pass plain actions without arguments; the wrappers fit them to the popup's callback
    // type, drop the controller and allow either action to be empty.
    Popups::open<PopUp_YesNo_Controller>(
        view_.PopupRankingsBlockedPrototype, view_.topLevelPopupContainer.get(), text,
        [yes = std::move(yes)](PopUp_YesNo_Controller&) {
            if (yes) yes();
        },
        [no = std::move(no)](PopUp_YesNo_Controller&) {
            if (no) no();
        });
}

void UIController::StartRankingsTutorial() {
    GameState& gs = state();
    // The page's hint runs only until its flag is set, which runFirstTimeDialogue does when the
    // dialogue starts.
    if (gs.RankingsPageTutorialSeen) return;
    // The figures stand above the text box, over the list's lower rows: the list ends above
    // their heads while they talk.
    auto* rankings =
        view_.PopupRankings ? view_.PopupRankings->component<PopUp_Rankings_Controller>() : nullptr;
    if (rankings) rankings->keepListAbove(DialogueStage::ActorsTop);
    // The closing action gives the list its full height back. It also runs when the script is
    // missing, so the list does not stay shortened after a dialogue that never appeared.
    runFirstTimeDialogue(view_.rankingsPageTutorial, gs.RankingsPageTutorialSeen, "rankingsPage",
                         [list = engine::Ref<PopUp_Rankings_Controller>(rankings)] {
                             if (list) list->keepListAbove(0.0f);
                         });
}

// --- starting a level ---------------------------------------------------------------------

void UIController::startPlayLevel(int levelId) {
    if (loading) return;  // a level is already on its way
    // The chosen level goes into the shared state before the load begins, as the scene is loaded
    // by name alone and is not told the level.
    state().currentPlayLevel = levelId;
    SoundManager::instance().PlaySFX("level_start");
    startTask(levelLoad());
}

// Loads the level scene in the background behind the loader. The scene is held back until it is
// ready and a minimum time has passed, then let in, and the loader stays until the scene's
// GameController can be found.
engine::Task UIController::levelLoad() {
    if (view_.loader) view_.loader->setActive(true);
    loading = engine::SceneManager::instance().loadSceneAsync(Constants::SCENE_NAME_LEVEL_PLAYER);
    // If no load could be started, loading stays empty, so startPlayLevel accepts the next press.
    if (!loading) {
        if (view_.loader) view_.loader->setActive(false);
        co_return;
    }
    // Without this the scene could take over as soon as it is loaded, before the minimum time is
    // up.
    loading->allowSceneActivation = false;
    float countdown = 2.0f;
    // Both conditions have to hold. The countdown of 2.0 falls by 0.1 a round, so the loader shows
    // for at least twenty waits, about two seconds, however fast the load is; a slow load goes on
    // waiting after the countdown has run out.
    while (!(loading->progress() >= kReadyProgress && countdown <= kCountdownEpsilon)) {
        co_await engine::wait(0.1);
        countdown -= 0.1f;
    }
    // Finding GameController, not the activation itself, is taken as the sign that the level has
    // appeared.
    loading->allowSceneActivation = true;
    while (!engine::SceneObject::find("GameController")) co_await engine::wait(0.1);
    if (view_.loader) view_.loader->setActive(false);
}

// --- popups -------------------------------------------------------------------------------

void UIController::openLevelBlockedPopup(const std::string& text, OkCallback ok) {
    // The popups here differ in prototype and controller type but share one container. The
    // callback is moved on, so the popup owns it from here.
    Popups::open<PopUp_OK_Controller>(view_.PopupLevelBlockedPrototype, view_.topLevelPopupContainer.get(),
                                      text, std::move(ok));
}

void UIController::OpenBonusLevelBlockedPopup(const std::string& text, int starCount,
                                              BonusBlockedCallback ok) {
    // This popup takes the star count as well, in the order that its controller's Initialize
    // expects: text, count, action.
    Popups::open<PopUp_BonusLevelBlocked_Controller>(view_.PopupBonusLevelBlockedPrototype,
                                                     view_.topLevelPopupContainer.get(), text, starCount,
                                                     std::move(ok));
}

void UIController::OpenBonusLevelUnlockedPopup(const std::string& text, OkCallback ok) {
    // Uses the same controller type as the plain OK popup; only the prototype differs.
    Popups::open<PopUp_OK_Controller>(view_.PopupBonusLevelUnlockedPrototype,
                                      view_.topLevelPopupContainer.get(), text, std::move(ok));
}

void UIController::openOkPopup(const std::string& text, OkCallback ok) {
    // An empty callback will do for a mere notice, as in the messages for a failed fetch and for a
    // section still to come.
    Popups::open<PopUp_OK_Controller>(view_.PopupOkPrototype, view_.topLevelPopupContainer.get(), text,
                                      std::move(ok));
}

void UIController::openYesNoPopup(const std::string& text, YesNoCallback yes, YesNoCallback no) {
    // Both answers are handed on as they are; askToOpen, for one, leaves the second empty.
    Popups::open<PopUp_YesNo_Controller>(view_.PopupYesNoPrototype, view_.topLevelPopupContainer.get(), text,
                                         std::move(yes), std::move(no));
}

}  // namespace ferlow
