#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// "3_Nickname": choose a nickname for the ranking, or skip; it ends on the main menu.
//
//   Nickname Canvas           background, the card with the title, the input field, the
//     Card                    message box, the confirm button (or the busy indicator in its
//                             place) and the skip button
//   Popups                    the popup container (confirm and skip questions, player found)
//   Dialogue Stage            the nickname tutorial
//   Fader                     the black curtain of the fade in and out
class NicknameScene {
public:
    static constexpr const char* NewPlayerTutorial = "Tutorials/tutorial_nickname_new.js";
    static constexpr const char* OldPlayerTutorial = "Tutorials/tutorial_nickname_old.js";
    // Longest nickname the service admits.
    static constexpr int NicknameLimit = 16;
    static constexpr int PopupOrder = 300;
    static constexpr int FaderOrder = 400;
};

void buildNicknameScene();

}  // namespace ferlow
