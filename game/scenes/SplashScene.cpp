/*
 * Lays out the splash screen: a coloured background, a card with title, tagline and three tiles,
 * and a play button below. The work at run time is done by SplashStarter on the canvas, which sets
 * up analytics and saved data before asking for music, and by the button, whose press loads the
 * main menu.
 */
#include "game/scenes/SplashScene.hpp"

#include "engine/analytics/Analytics.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/PersistenceManager.hpp"
#include "game/menus/Constants.hpp"
#include "game/scenes/UiKit.hpp"

namespace ferlow {
namespace {

// Wakes the long-lived services and starts the menu music; the play button goes on to the menu.
class SplashStarter : public engine::Component {
public:
    void start() override {
        engine::Analytics::initialize();
        // The result is not used; the call is there to bring the manager up before the menu needs
        // it.
        PersistenceManager::instance();
        SoundManager::instance().PlayBGM("menu", true);
    }
};

}  // namespace

void buildSplashScene(engine::Scene& scene) {
    engine::SceneObject& canvas = UiKit::canvas("Splash Canvas", 0);
    canvas.addComponent<SplashStarter>();
    auto& back = UiKit::fill("Background", &canvas);
    back.object().addComponent<engine::Image>().color = UiKit::Blue;

    auto& card = UiKit::panel("Card", &canvas, {0.5f, 0.5f}, {0, 120}, {860, 900}, UiKit::Cream, 60);
    UiKit::label(&UiKit::rect("Title", &card.object(), {0.5f, 1.0f}, {0, -120}, {800, 220}).object(), "Ferlow", 150,
                 engine::TextAnchor::MiddleCenter, UiKit::Blue, true);
    UiKit::label(&UiKit::rect("Tagline", &card.object(), {0.5f, 1.0f}, {0, -360}, {760, 120}).object(),
                 "Korvel", 64, engine::TextAnchor::MiddleCenter, UiKit::Green, true);
    // Three tiles that hint at the three kinds of level: roads, pipes and neon.
    const engine::Color tiles[] = {engine::Color::rgb(0x4a4f57), engine::Color::rgb(0x9aa4ad),
                                   engine::Color::rgb(0x6a3fb5)};
    // The tiles stand at x = -220, 0 and 220; being 180 wide, they leave 40 between them. The loop
    // count has to match the size of the tiles array.
    for (int i = 0; i < 3; ++i)
        UiKit::panel("Tile" + std::to_string(i), &card.object(), {0.5f, 0.5f}, {(i - 1) * 220.0f, -170}, {180, 180},
                     tiles[i], 36);

    auto& play = UiKit::textButton("Play", &canvas, {0.5f, 0.0f}, {0, 420}, {620, 170}, UiKit::Orange, "button_play");
    // Captures nothing from this scene and goes through the scene manager's single instance.
    play.onClick.add([] { engine::SceneManager::instance().loadSceneAsync(Constants::SCENE_NAME_MAIN_MENU); });
    (void)scene;
}

}  // namespace ferlow
