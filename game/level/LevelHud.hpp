#pragma once
// The level screen's own interface, wired into its game controller:
//   HUD        the top bar with pause and restart, the move bar with its three stars, undo
//   Loader     the loading overlay; its first child is the turning spinner
//   Popups     the container the popups are copied into (above everything)
//   Banner     the level-completed banner with Giulia and Marco
//   Result     the result screen's two pages, its stars, sparkles and buttons
#include "game/level/GameController.hpp"

namespace ferlow {

class LevelHud {
public:
    static constexpr int HudOrder = 10;
    static constexpr int BannerOrder = 150;
    static constexpr int ResultOrder = 160;
    // The curtain lies under the loader, so the loader's spinner shows over the covered board
    // while the next scene loads; a message about the load comes over both.
    static constexpr int CurtainOrder = 190;
    static constexpr int LoaderOrder = 200;
    static constexpr int PopupOrder = 300;
    // Narrow enough that the last bar star, which waits just outside the bar's empty end,
    // keeps clear of the pause button.
    static constexpr float BarWidth = 520.0f;

    // Each builds its part and puts what the controller drives into the controller's view.
    static void buildHud(GameController& controller, GameController::View& view);
    // The loader, and the curtain that fades the scene in as it goes and out as the player leaves.
    static void buildLoader(GameController::View& view);
    static void buildPopupContainer(GameController::View& view);
    static void buildBanner(GameController& controller, GameController::View& view);
    static void buildResult(GameController& controller, GameController::View& view);
};

}  // namespace ferlow
