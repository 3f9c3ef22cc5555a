#pragma once
// The dialogue stage every screen uses: an overlay canvas above the screen it is shown on, with
// the dialogue host (DramaticDialogueSystem) on its root object.
//
//   Dialogue Stage            Canvas (drawn above the screens), host, video player
//     Backdrop                dims the screen below and takes its presses
//     Scenery                 sceneryPanel: the spots and the figures
//       offLeft left center right offRight
//     Video                   VideoRawImage, hidden until a video plays
//     Interaction             interactionPanel with the InteractiveTextController
//       BigTitle
//       TextBox / LineOfText, NextButton
//       Choices / Answer1..Answer4   (report 1, 2, 3 and 4)
//
// Spots and figures are placed by their transforms on a shared anchor (the bottom centre of the
// scenery panel), so a figure stands where a spot is when their positions agree.
#include <string>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "game/dialogue/DDActor.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class DramaticDialogueSystem;

class DialogueStage {
public:
    static constexpr const char* ObjectName = "Dialogue Stage";
    static constexpr int SortingOrder = 100;

    // Where the two side figures stand: at the text box's ends (the level screen, whose board
    // moves into the room above them), or further out at the screen's edges (the menus, whose
    // map bubbles and ranking rows stay where they are and come close to the box's ends).
    enum class Sides { BoxEnds, ScreenEdges };

    // Builds the stage as a new root object (active; callers usually hide it until a dialogue
    // runs) and returns its host.
    static DramaticDialogueSystem& create(engine::SceneObject* parent = nullptr,
                                          Sides sides = Sides::BoxEnds);
    // The same, as a template object.
    static engine::Prefab prefab();

    // Template of an actor's figure: the picture, a name tag, an ActorPanelController.
    static engine::Prefab actorTemplate();
    // The cast: "Giulia", "Marco" and "classifica", with their pictures.
    static std::vector<DDActor> cast();

    struct Spot {
        const char* name;
        float x;
        float scale;
        bool onStage;
    };
    // The spots, by their x on the stage (canvas units from the centre) and their scale.
    static const std::vector<Spot>& spots();
    // Height of the figures' feet above the bottom of the screen.
    static constexpr float FloorY = 690.0f;
    // A figure's frame at full size, and the scale and distance from the centre at which the
    // figures stand on stage.
    static constexpr float FigureWidth = 420.0f, FigureHeight = 640.0f;
    static constexpr float FigureScale = 0.5f, BoxEndX = 390.0f, ScreenEdgeX = 425.0f;
    // How high above the bottom of the screen the heads of the figures on stage reach: the
    // screens keep what the lines talk about above it.
    static constexpr float ActorsTop = FloorY + FigureHeight * FigureScale;
};

}  // namespace ferlow
