#include "game/splash/SplashScene.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/Popup_intro.hpp"
#include "game/splash/SocialStarter.hpp"
#include "game/splash/SplashController.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/MenuArt.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

// The introduction popup: who Korvel is and what the game teaches, a link to the company's
// site and a close button.
Popup_intro& introPopup(engine::SceneObject& canvas) {
    auto& root = UiKit::fill("Popup Intro", &canvas);
    auto& intro = root.object().addComponent<Popup_intro>();
    intro.popup = root.object();
    UiKit::blocker(&root.object(), Color(0.06f, 0.08f, 0.16f, 0.6f));
    auto& card = MenuArt::card(root.object(), "Card", {0, 40}, {940, 1380}, UiKit::Green);
    // Top down: the logo, a title of up to two lines, a body of up to eight; the two buttons
    // stand from the bottom, far enough apart that the focus ring of one never covers the other.
    UiKit::picture("Logo", &card.object(), {0.5f, 1.0f}, {0, -60}, {240, 240}, "UI/Menu/korvel_logo");
    auto& title = UiKit::rect("Title", &card.object(), {0.5f, 1.0f}, {0, -320}, {840, 170});
    UiKit::localizedLabel(&title.object(), "intro_title", UiKit::Type::Title, TextAnchor::MiddleCenter,
                          UiKit::Ink)
        .display = true;
    auto& body = UiKit::rect("Text", &card.object(), {0.5f, 1.0f}, {0, -505}, {820, 450});
    UiKit::localizedLabel(&body.object(), "intro_text", 44, TextAnchor::MiddleCenter, UiKit::Ink);
    engine::Ref<Popup_intro> self(&intro);
    UiKit::textButton("Visit Site", &card.object(), {0.5f, 0.0f}, {0, 280}, {760, 130}, UiKit::Blue,
                      "intro_visit_site")
        .onClick.add([self] {
            if (self) self->openSite();
        });
    engine::Button& close = UiKit::textButton("Close", &card.object(), {0.5f, 0.0f}, {0, 90}, {520, 130},
                                              UiKit::Green, "button_continue");
    close.cancel = true;  // Escape closes the introduction too
    close.onClick.add([self] {
        if (self) self->autoDisable();
    });
    root.object().setActive(false);
    return intro;
}

}  // namespace

void buildSplashScene() {
    engine::SceneObject& social = engine::SceneObject::create("Social SDK");
    social.addComponent<SocialStarter>();

    engine::SceneObject& canvas = UiKit::canvas("Splash Canvas", 0);
    auto& splash = canvas.addComponent<SplashController>();
    auto& background = UiKit::fill("Background", &canvas).object().addComponent<engine::Image>();
    background.sprite = UiKit::sprite("UI/Menu/splash_background");
    background.sliced = false;
    background.cover = true;
    background.coverPivot = {0.5f, 0.4f};
    MenuArt::logo(canvas, {0, -330});

    // Just under the wordmark's picture (330 to 750 from the top).
    auto& tagline = UiKit::rect("Tagline", &canvas, {0.5f, 1.0f}, {0, -755}, {960, 90});
    engine::Text& line = UiKit::localizedLabel(&tagline.object(), "splash_tagline", UiKit::Type::Heading,
                                               TextAnchor::MiddleCenter, UiKit::Ink, true);
    line.wrap = false;
    line.minFontSize = UiKit::Type::Body;  // one line in every language

    // The middle of the screen is the button's, and the spinner's until the button comes: the
    // sky above the hills, clear of the logo and of the farm and the road below.
    constexpr glm::vec2 kMiddle{0, -80};
    // The busy indicator; its first child turns.
    auto& loader = UiKit::rect("Loader", &canvas, {0.5f, 0.5f}, kMiddle, {200, 200});
    UiKit::picture("Spinner", &loader.object(), {0.5f, 0.5f}, {0, 0}, {170, 170}, "UI/Level/spinner");
    splash.loader = loader.object();

    engine::Ref<SplashController> self(&splash);
    // The button and its shadow show and hide together.
    auto& holder = UiKit::fill("Play Holder", &canvas);
    UiKit::textButton("Play", &holder.object(), {0.5f, 0.5f}, kMiddle, {620, 170}, UiKit::Orange,
                      "button_play")
        .onClick.add([self] {
            if (self) self->onButtonPlayClick();
        });
    splash.playButton = holder.object();
    // Hidden from the first frame, not only once the splash has started: a press in between
    // reached a button whose next scene was not even chosen, and was lost.
    holder.object().setActive(false);

    auto& popups = UiKit::canvas("Splash Popups", 50);
    splash.popupIntro = &introPopup(popups);

    splash.fadeToBlack = &MenuArt::curtain("Fade To Black", 90, 0.0f, 1.0f, 0.6f);
}

}  // namespace ferlow
