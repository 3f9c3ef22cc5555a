#pragma once
// The tour of the level screen: while a tutorial line talks about a part of the screen (the
// pause or restart button, the undo button, the move bar, the spare strip), that part is lit
// and the rest of the screen dimmed. Four dim bands stand around the part's box with a soft
// ring round it, on a canvas just under the dialogue stage, whose own even dim steps aside
// meanwhile (it still takes the presses, so the screen below waits). A part low on the screen
// sends the stage's text box up under the top bar, and the actors step off while it is lit,
// so that neither stands over it.
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
class Image;
}

namespace ferlow {

class GameController;

class TourSpotlight : public engine::Component {
public:
    static constexpr int SortingOrder = 99;  // just under the dialogue stage
    static constexpr float Margin = 18.0f;   // the lit box reaches this far round the part

    engine::Ref<GameController> controller;
    engine::Ref<engine::RectTransform> bands[4];
    engine::Ref<engine::RectTransform> ring;

    // Builds the spotlight's canvas for a level screen.
    static TourSpotlight& build(GameController& controller);

    // Lights a part by name ("pause", "restart", "top bar", "undo", "bar", "strip"); anything
    // else, or an empty name, puts the spotlight out.
    void show(const std::string& part);
    const std::string& shown() const { return part_; }
    // The canvas box (y up) of a part as it stands now, without the margin.
    std::optional<engine::Rect> partRect(const std::string& part) const;

    void lateUpdate() override;

private:
    void stage(bool lit, bool low);

    std::string part_;
    bool low_ = false;
    engine::Ref<engine::Image> stageDim_;
    engine::Color stageDimColour_;
    engine::Ref<engine::RectTransform> textBox_;
    glm::vec2 textBoxAt_{0.0f};
    engine::Ref<engine::SceneObject> actors_;
};

}  // namespace ferlow
