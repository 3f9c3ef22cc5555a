/*
 * Builds the nickname screen in one pass: the card with its input field, the message box and
 * buttons, then the popups, the tutorial stage and the fade curtain. The controller is added
 * before the parts it drives, and each finished part is handed to it through one of its fields.
 * The builder only wires things up; what happens on a press or an edit is decided in the
 * controller, which the event callbacks reach through a shared Ref. Parts that overlap depend on
 * the order they are made in, the lower one first.
 */
#include "game/nickname/NicknameScene.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/nickname/NicknameController.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/MenuArt.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

// The field: a white box with a blue rim, the typed text large and dark, the placeholder pale.
engine::InputField& nicknameField(engine::SceneObject& card) {
    // Made before the white box, which then covers its middle. The rim is 16 larger each way and
    // starts 8 higher, so 8 shows on every side: its lower edge lies at 290 + 176 = 466, the box's
    // at 298 + 160 = 458.
    UiKit::panel("Field Rim", &card, {0.5f, 1.0f}, {0, -290}, {836, 176}, UiKit::Blue, 40)
        .object()
        .component<engine::Image>()
        ->raycastTarget = false;
    auto& box =
        UiKit::panel("Nickname Field", &card, {0.5f, 1.0f}, {0, -298}, {820, 160}, Color::white(), 34);
    auto& field = box.object().addComponent<engine::InputField>();
    // The counter below shows the same constant, so the limit set here and the one on screen
    // cannot drift apart.
    field.characterLimit = NicknameScene::NicknameLimit;
    field.caretColor = UiKit::Blue;
    // Typed text and placeholder get the same insets and alignment, so the one takes the other's
    // place without a sideways jump.
    auto& text =
        UiKit::label(&box.object(), "", 72, TextAnchor::MiddleCenter, UiKit::Ink, true, {36, 0, 36, 0});
    text.object().setName("Text");
    field.textComponent = engine::Ref<engine::Text>(&text);
    auto& placeholder =
        UiKit::localizedLabel(&box.object(), "nickname_placeholder", 60, TextAnchor::MiddleCenter,
                              Color(0.6f, 0.56f, 0.52f, 1.0f), false, {36, 0, 36, 0});
    placeholder.italic = true;
    field.placeholder = engine::Ref<engine::Graphic>(&placeholder);
    // How much of the allowed length is used, under the field's right end.
    auto& countRect = UiKit::rect("Length", &card, {0.5f, 1.0f}, {300, -474}, {200, 56});
    auto& count =
        UiKit::label(&countRect.object(), "", 36, TextAnchor::MiddleRight, Color(0.45f, 0.4f, 0.36f, 1.0f));
    engine::Ref<engine::Text> counter(&count);
    // The callback outlives this function, so it holds its own copy of the Ref rather than the
    // local reference. Length is counted in code points, not bytes: an accented letter stored as
    // two bytes adds one.
    auto showLength = [counter](const std::string& typed) {
        if (counter)
            counter->text = std::to_string(engine::TextLayout::codepointCount(typed)) + "/" +
                            std::to_string(NicknameScene::NicknameLimit);
    };
    // The event reports only changes, so the first "0/16" has to be written by hand.
    showLength("");
    field.onValueChanged.add(showLength);
    return field;
}

}  // namespace

void buildNicknameScene() {
    engine::SceneObject& canvas = UiKit::canvas("Nickname Canvas", 0);
    auto& controller = canvas.addComponent<NicknameController>();
    // The callbacks below copy this Ref because they run after the builder has returned; each
    // tests it before calling the controller.
    engine::Ref<NicknameController> self(&controller);
    auto& background = UiKit::fill("Background", &canvas).object().addComponent<engine::Image>();
    background.sprite = UiKit::sprite("UI/Menu/menu_background");
    background.sliced = false;
    background.cover = true;
    background.coverPivot = {0.5f, 0.4f};
    // The wordmark above the card, clear of its top edge.
    auto& header = UiKit::rect("Header", &canvas, {0.5f, 1.0f}, {0, -100}, {1000, 190});
    UiKit::picture("Logo", &header.object(), {0.5f, 0.5f}, {0, 0}, {400, 186}, "UI/Menu/ferlow_logo");

    // Same size as the card but 14 lower (46 against 60) and made first, so just a strip shows
    // below the card's bottom edge.
    UiKit::panel("Card Shadow", &canvas, {0.5f, 0.5f}, {0, 46}, {960, 1180}, UiKit::Shade, 60);
    engine::SceneObject& card =
        UiKit::panel("Card", &canvas, {0.5f, 0.5f}, {0, 60}, {960, 1180}, UiKit::Cream, 60).object();
    UiKit::panel("Band", &card, {0.5f, 1.0f}, {0, -16}, {920, 24}, UiKit::Orange, 12);
    auto& title = UiKit::rect("Title", &card, {0.5f, 1.0f}, {0, -110}, {900, 140});
    UiKit::localizedLabel(&title.object(), "nickname_title", UiKit::Type::Title, TextAnchor::MiddleCenter,
                          UiKit::Blue)
        .display = true;

    engine::InputField& field = nicknameField(card);
    controller.nicknameInputField = engine::Ref<engine::InputField>(&field);
    // The text passed in is ignored: the controller holds the field itself through
    // nicknameInputField, which is set just above.
    field.onEndEdit.add([self](const std::string&) {
        if (self) self->OnNicknameInputFieldEndEdit();
    });
    // A message about the name typed before goes as soon as the player types again.
    field.onValueChanged.add([self](const std::string&) {
        if (self) self->HideError();
    });

    // The message under the field: its box's colour tells information from error.
    auto& message = UiKit::panel("Message", &card, {0.5f, 1.0f}, {0, -550}, {820, 230}, Color::white(), 30);
    // A press on the message box is not caught by its background.
    message.object().component<engine::Image>()->raycastTarget = false;
    controller.errorBackgroundImage = engine::Ref<engine::Image>(message.object().component<engine::Image>());
    // The label is white and so is the box at this point, so a message can be read only once the
    // box has another colour.
    controller.errorText = engine::Ref<engine::Text>(&UiKit::label(
        &message.object(), "", 44, TextAnchor::MiddleCenter, Color::white(), true, {30, 12, 30, 12}));

    auto& confirm = UiKit::textButton("Confirm", &card, {0.5f, 0.0f}, {0, 150}, {640, 160}, UiKit::Green,
                                      "button_confirm");
    confirm.onClick.add([self] {
        if (self) self->OnConfirmButtonClick();
    });
    controller.confirmButton = engine::Ref<engine::Button>(&confirm);
    // The busy indicator takes the confirm button's place, over the button's shadow, which stays
    // as a pressed-in pill; its first child turns.
    auto& loader = UiKit::rect("Confirm Loader", &card, {0.5f, 0.0f}, {0, 150}, {640, 160});
    // The spinner has to stay the loader's first child, since that is the one that turns.
    UiKit::picture("Spinner", &loader.object(), {0.5f, 0.5f}, {0, -5}, {130, 130}, "UI/Level/spinner").color =
        UiKit::Blue;
    controller.confirmButtonLoader = loader.object();

    // Hangs from the bottom of the canvas rather than from the card, so its distance to the
    // screen's edge does not depend on the card's size or place.
    auto& skip =
        UiKit::textButton("Skip", &canvas, {0.5f, 0.0f}, {0, 200}, {480, 130}, UiKit::Orange, "button_skip");
    skip.onClick.add([self] {
        if (self) self->OnSkipButtonClick();
    });

    // Order 300 lies between the nickname canvas at 0 and the curtain at 400: popups cover the
    // card, and the fade covers both.
    engine::SceneObject& popups = UiKit::canvas("Popups", NicknameScene::PopupOrder);
    controller.popupContainer = popups;
    controller.confirmationPopup = Popups::yesNo();
    controller.playerFoundPopup = Popups::ok();

    DramaticDialogueSystem& stage = DialogueStage::create(nullptr, DialogueStage::Sides::ScreenEdges);
    controller.dramaticDialogueController = stage.object();
    // Both script paths are handed over; the choice between them is not made here.
    controller.newPlayerNicknameTutorial = NicknameScene::NewPlayerTutorial;
    controller.oldPlayerNicknameTutorial = NicknameScene::OldPlayerTutorial;

    FadeAlpha& fade = MenuArt::curtain("Fader", NicknameScene::FaderOrder, 1.0f, 0.0f, 1.0f);
    fade.fader->raycastTarget = true;  // nothing is pressed while the screen fades
    controller.blackFader = engine::Ref<FadeAlpha>(&fade);
}

}  // namespace ferlow
