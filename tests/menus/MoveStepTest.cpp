// The input script's move step names where a finger makes the next move of a solution, and
// plays nothing itself: a player's presses at those points (here the script's own taps and
// drags, in a browser real touches on the page) solve the first level.
#include <gtest/gtest.h>

#include <sstream>

#include "MenuHarness.hpp"
#include "ScriptConversation.hpp"
#include "app/InputScript.hpp"
#include "game/puzzle/LevelId.hpp"

namespace {

using ferlow::GameState;
using ferlow::testing::Conversation;
using ferlow::testing::MenuHarness;
using Json = nlohmann::json;

TEST(MoveStep, ThePointsItNamesSolveTheFirstLevelWhenPressed) {
    MenuHarness h([](GameState& s) { s.NicknameTutorialSeen = true; });
    ASSERT_TRUE(h.reachMenu());
    ASSERT_TRUE(h.finishDialogues());  // the welcome leads into the first level
    ASSERT_TRUE(h.runUntilScene("2_LevelPlayer", 600));

    std::ostringstream out, err;
    // Ask for a move, press where it says, and again, until the last move; then the win.
    enum class Next { Ask, Press, Won, End } next = Next::Ask;
    int asked = 0;
    Conversation talk([&]() -> std::optional<std::string> {
        std::istringstream lines(out.str());
        std::string line, last;
        while (std::getline(lines, line)) last = line;
        switch (next) {
            case Next::Ask:
                if (++asked > 20) return std::nullopt;
                next = Next::Press;
                return "{\"move\": true}";
            case Next::Press: {
                const Json move = Json::parse(last);
                next = move.value("left", 0) == 1 ? Next::Won : Next::Ask;
                if (move.contains("tap")) return "{\"tap\": " + move["tap"].dump() + "}";
                if (!move.contains("drag")) return std::nullopt;
                return "{\"drag\": {\"from\": " + move["drag"][0].dump() +
                       ", \"to\": " + move["drag"][1].dump() + "}, \"seconds\": 0.3}";
            }
            case Next::Won:
                next = Next::End;
                return "{\"until\": {\"text\": \"Did you know?\"}, \"timeout\": 20}";
            case Next::End:
                return std::nullopt;
        }
        return std::nullopt;
    });
    std::istream in(&talk);
    engine::Application& a = h.app().app();
    ferlow::InputScript script("-", true, in, out, err);
    ASSERT_TRUE(script.open(a));
    const int code = script.finish(a, a.run(6000, [&] { script.beforeFrame(a); }));
    EXPECT_EQ(code, 0) << err.str() << out.str();
    EXPECT_NE(out.str().find("\"step\":\"until\",\"ok\":true"), std::string::npos) << out.str();
    EXPECT_EQ(next, Next::End) << out.str();
    EXPECT_GE(h.state().getLevelStars(ferlow::LevelId::regular(0, 0).key()), 1) << out.str();
}

}  // namespace
