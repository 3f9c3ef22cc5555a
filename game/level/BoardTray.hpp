#pragma once
// The tray the grid stands on ("Level Overlay 2"): a raised plinth with a rim, in colours no
// scenery tile has, so the board reads as a board and never as more land. A swap level's spare
// strip gets a tray of its own, below the grid's with a gap, marked with a swap sign.
//
// Cell (c, r) of a grid of width × height sits at (c, 0, height-1-r); strip slot i at
// (i, 0, STRIP_Z). The tray's floor is at the tiles' base, so every tile stands on it.
#include <array>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/level/scenery/Decorations.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

// On the trays of a swap level: where the strip's tray shows its front, for the label written
// there. The scene has at most one.
class StripTray : public engine::Component {
public:
    int slots = 0;

    // The band of the tray's rim that carries the strip's label: the wide far rim, between the
    // slots and the board. In world units: its far edge's left and right end, and its near
    // edge's left end (the one lower on the screen).
    struct Front {
        glm::vec3 left, right, bottom;
    };
    Front labelBand() const;

    static StripTray* current() { return current_.get(); }
    void awake() override { current_ = this; }

private:
    static inline engine::Ref<StripTray> current_;
};

class BoardTray {
public:
    // Where the strip's slots lie, in the grid's depth units below its last row.
    static constexpr float STRIP_Z = -2.0f;

    // Whether the trays stand over the scenery cell (x, z): what lies there would poke through
    // them or fill the gap between them.
    static bool covers(int width, int height, int stripSlots, int x, int z);

    static engine::SceneObject& build(const std::string& name, int width, int height, int stripSlots,
                                      SceneryTheme theme);
};

}  // namespace ferlow
