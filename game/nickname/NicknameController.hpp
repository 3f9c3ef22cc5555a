#pragma once
// The nickname screen ("3_Nickname"): the player picks a nickname to join the ranking, a
// device the service already knows is recognised, or the player skips. Whatever happens, the
// screen fades to black and activates the main menu, whose load it starts at once.
//
// A confirmed nickname is claimed at once: an UpdatePlayer with the player's current score, so
// two devices that chose the same name cannot both believe they have it. Only when the service
// has stored it is the progress record marked registered, with the secret the service issued.
// A refused name (taken meanwhile, or not allowed) is said so on the field, which stays open.
//
// Backend replies arrive on the main thread, possibly after the player pressed skip or after the
// scene is gone: the callbacks hold a weak handle to this controller and drop replies once the
// screen is leaving, so nothing changes after the player chose to go.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Color.hpp"
#include "engine/task/Task.hpp"
#include "game/puzzle/Player.hpp"

namespace engine {
class AsyncOperation;
class Button;
class Image;
class InputField;
class SceneObject;
class Text;
}  // namespace engine

namespace ferlow {

class BackendService;
class FadeAlpha;
class GameState;
class PersistenceManager;
class PopUp_OK_Controller;
class PopUp_YesNo_Controller;
class SoundManager;

class NicknameController : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::SceneObject> dramaticDialogueController;  // the dialogue host's object
    std::string oldPlayerNicknameTutorial;                        // script paths
    std::string newPlayerNicknameTutorial;
    engine::Ref<engine::SceneObject> popupContainer;
    engine::Prefab confirmationPopup;  // yes/no
    engine::Prefab playerFoundPopup;   // OK
    engine::Ref<FadeAlpha> blackFader;
    engine::Ref<engine::SceneObject> confirmButtonLoader;  // its first child spins
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::InputField> nicknameInputField;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::Image> errorBackgroundImage;

    // Taken when the object is created.
    engine::Ref<PersistenceManager> persistanceManager;
    BackendService* backendService = nullptr;
    GameState* gameState = nullptr;
    SoundManager* soundManager = nullptr;

    // The pending load of the main menu, started with the scene.
    std::shared_ptr<engine::AsyncOperation> sceneLoader;

    glm::vec3 shakeAmount{3.0f, 3.0f, 0.0f};
    float shakeTime = 0.5f;
    std::string alphanumericRegex = "^[a-zA-Z0-9]*$";

    void awake() override;
    void start() override;
    void update() override;

    // Bound to the screen's controls.
    void OnConfirmButtonClick();
    void OnSkipButtonClick();
    void OnNicknameInputFieldEndEdit();

    void ShowError(const std::string& message, engine::Color colour);
    void HideError();
    void OpenConfirmationModal(const std::string& text, std::function<void(PopUp_YesNo_Controller&)> yes,
                               std::function<void(PopUp_YesNo_Controller&)> no);
    void OpenPlayerFoundPopup(const std::string& text, std::function<void(PopUp_OK_Controller&)> ok);
    void LoadNextScene();
    engine::Task GoToNextScene();

    // Whether the whole text matches alphanumericRegex (ASCII letters and digits only).
    bool isAlphanumeric(const std::string& text) const;
    // The fade to the main menu has begun; later backend replies are dropped.
    bool isLeaving() const { return leaving_; }

private:
    void startTutorial();
    void showBusy(bool busy);
    void onPlayerFound(const Player& player);
    void checkNickname(const std::string& nickname);
    void onNicknameChecked(const std::string& nickname, bool admitted, const std::string& reason);
    void claim(const std::string& nickname);
    // The words for a nickname the service refused, by the reason it gave.
    static std::string refusalMessage(const std::string& reason);
    void onBackendFailed(const std::string& call, const std::string& message);

    bool leaving_ = false;
    bool haveRestPosition_ = false;
    glm::vec3 fieldRestPosition_{0.0f};
};

}  // namespace ferlow
