#pragma once
// The rankings panel of the main menu, built under the menu's canvas (inactive until the menu
// opens it: show the object, then call Initialize on the returned controller).
//
//   Rankings Panel            full-screen, takes every press; PopUp_Rankings_Controller
//     Title, Card             the card holds the four views, one shown at a time:
//       Loading               the spinner (its outer ring turns) and a line of text
//       Ranking               column heads, the player's own row, the list of all players
//       Update Error          picture and explanation: the service failed
//       Connection Error      picture and explanation: no network
//     Back                    closes the panel through the host, from every view
#include "engine/core/Prefab.hpp"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace ferlow {

class PopUp_Rankings_Controller;

class RankingsPanel {
public:
    static constexpr const char* ObjectName = "Rankings Panel";
    static constexpr float RowHeight = 150.0f;
    // The template of one list row (a ScoreboardItem with its pictures).
    static engine::Prefab row();
};

// host is the main menu's controller; it must also be a RankingsHost.
PopUp_Rankings_Controller& buildRankingsPanel(engine::SceneObject& parent, engine::Component& host);

}  // namespace ferlow
