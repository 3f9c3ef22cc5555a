/*
 * Builds the main menu: a header and two world panels filled with level buttons. The layout
 * functions only place the buttons and give each LevelButton its level and star label; the saved
 * progress is read later, in LevelButton::start, which sets the lock, colour and stars once. A
 * press writes the chosen level into the shared GameState, saves it and loads the level player
 * scene, so the choice travels through PersistenceManager and not through the scene call.
 */
#include "game/scenes/MainMenuScene.hpp"

#include <string>

#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/PersistenceManager.hpp"
#include "game/menus/Constants.hpp"
#include "game/scenes/UiKit.hpp"

namespace ferlow {
namespace {

constexpr engine::Color kLocked = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);

// A rating of 4 is the top grade, shown as three stars.
std::string starLine(int rating) {
    // Ratings 3 and 4 therefore look the same, while a rating of 2 gives two filled stars and one
    // hollow.
    const int shown = rating >= 4 ? 3 : rating;
    std::string line;
    for (int i = 0; i < 3; ++i) line += i < shown ? "\u2605" : "\u2606";
    return line;
}

// One level button; pressing an open one stores the level and loads the level scene.
class LevelButton : public engine::Component {
public:
    LevelId level = LevelId::regular(0, 0);
    engine::Ref<engine::Text> stars;

    // Needs level and stars to be set already, as both are read here and not looked at again for
    // changes in progress.
    void start() override {
        GameState& state = PersistenceManager::instance().getGameState();
        const bool open = state.IsLevelOpen(level);
        auto* button = object().component<engine::Button>();
        if (auto* image = object().component<engine::Image>(); image && !open) image->color = kLocked;
        if (button) {
            button->setInteractable(open);
            // Locked buttons get the handler too; being non-interactable is what keeps them from
            // playing. Capturing this is fine because the Button sits on the same object.
            button->onClick.add([this] { play(); });
        }
        const int rating = state.getLevelStars(level.key());
        // A locked level, or an open one without a rating, shows no stars at all instead of three
        // hollow ones.
        if (stars) stars->text = open && rating > 0 ? starLine(rating) : "";
    }

private:
    void play() {
        auto& pm = PersistenceManager::instance();
        // Stored and saved before the load starts, so that the level scene finds the right number.
        pm.getGameState().currentPlayLevel = level.number();
        pm.Synchronize();
        SoundManager::instance().PlaySFX("level_start");
        engine::SceneManager::instance().loadSceneAsync(Constants::SCENE_NAME_LEVEL_PLAYER);
    }
};

class MenuMusic : public engine::Component {
public:
    void start() override { SoundManager::instance().PlayBGM("menu", true); }
};

void levelButton(engine::SceneObject& parent, LevelId level, glm::vec2 position, engine::Color colour,
                 const std::string& caption) {
    auto& face = UiKit::panel("Level " + std::to_string(level.number()), &parent, {0.5f, 1.0f}, position, {150, 150}, colour, 36);
    face.object().addComponent<engine::Button>();
    UiKit::label(&face.object(), caption, 56, engine::TextAnchor::MiddleCenter, engine::Color::white(), true,
                 {0, 24, 0, 0});
    auto& starsRect = UiKit::rect("Stars", &face.object(), {0.5f, 0.0f}, {0, 28}, {140, 40});
    auto& stars = UiKit::label(&starsRect.object(), "", 34, engine::TextAnchor::MiddleCenter, engine::Color::rgb(0xffd54a));
    // Added last, with its fields filled in straight away, since start() depends on them and on
    // the Button above.
    auto& b = face.object().addComponent<LevelButton>();
    b.level = level;
    b.stars = &stars;
}

void world(engine::SceneObject& canvas, int index, float top, engine::Color colour, const std::string& titleKey) {
    auto& panel = UiKit::panel("World " + std::to_string(index), &canvas, {0.5f, 1.0f}, {0, top}, {1000, 800},
                               UiKit::Cream, 48);
    auto& title = UiKit::rect("Title", &panel.object(), {0.5f, 1.0f}, {0, -30}, {900, 90});
    UiKit::localizedLabel(&title.object(), titleKey, 64, engine::TextAnchor::MiddleCenter, colour, true);
    for (int position = 0; position < LevelId::LevelsPerWorld; ++position) {
        // Four buttons to a row, centred on the panel: position 5 falls in row 1, column 1, at x =
        // -0.5 * 210 = -105 and y = -140 - 165 = -305.
        const int row = position / 4, column = position % 4;
        levelButton(panel.object(), LevelId::regular(index, position), {(column - 1.5f) * 210.0f, -140.0f - row * 165.0f},
                    colour, std::to_string(position + 1));
    }
    // Bonus levels take the fourth row, at y = -635, which is free as long as a world has at most
    // twelve regular levels. The buttons end at 785 of the panel's 800 units.
    for (int k = 0; k < LevelId::BonusLevelsPerWorld; ++k)
        levelButton(panel.object(), LevelId::bonus(index, k), {(k - 0.5f) * 210.0f, -140.0f - 3 * 165.0f},
                    UiKit::Orange, "B" + std::to_string(k + 1));
}

}  // namespace

void buildMainMenuScene(engine::Scene& scene) {
    engine::SceneObject& canvas = UiKit::canvas("Main Menu Canvas", 0);
    canvas.addComponent<MenuMusic>();
    UiKit::fill("Background", &canvas).object().addComponent<engine::Image>().color = UiKit::Blue;
    auto& header = UiKit::rect("Header", &canvas, {0.5f, 1.0f}, {0, -40}, {1000, 130});
    UiKit::label(&header.object(), "Ferlow", 96, engine::TextAnchor::MiddleCenter, engine::Color::white(), true);
    // The first panel ends at 190 + 800 = 990, so the second one, at 1020, leaves a gap of 30.
    world(canvas, 0, -190, UiKit::Green, Constants::SECTION_BIOMETANO);
    world(canvas, 1, -1020, UiKit::Blue, Constants::SECTION_EFFICIENZA_ENERGETICA);
    (void)scene;
}

}  // namespace ferlow
