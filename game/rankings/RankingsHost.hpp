#pragma once
// What the rankings panel asks of the screen that shows it (the main menu's controller). The
// panel holds its host as a weak handle to the host's component, so a host that is gone
// simply gets no calls.
#include <functional>
#include <string>

namespace ferlow {

class RankingsHost {
public:
    virtual ~RankingsHost() = default;

    // The yes/no question put to a player who has not registered yet.
    virtual void OpenRankingsBlockedPopup(const std::string& text, std::function<void()> yes,
                                          std::function<void()> no) = 0;
    // Closes the panel ("menu_window_close").
    virtual void OnRankingsBackButtonPressed() = 0;
    // The rankings page tutorial, once per player.
    virtual void StartRankingsTutorial() = 0;
};

}  // namespace ferlow
