// The nickname screen and the rankings panel with the game's own client against a real HTTPS
// server on 127.0.0.1: a known device, a failing service, a registered player's ranking.
#include <gtest/gtest.h>

#include <chrono>

#include "RankingsFixture.hpp"
#include "TestTls.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/backend/AzureService.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Service.hpp"
#include "game/nickname/NicknameController.hpp"
#include "game/nickname/NicknameScene.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"
#include "game/rankings/RankingsHost.hpp"
#include "game/rankings/RankingsPanel.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/SceneNames.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {
namespace {

using testing::findPath;
using testing::kDevice;
using testing::TestPki;
using testing::TestServer;

// Sends real requests from the screens through the client to a local TLS server and back. SetUp
// starts the server and points the client at it, open() hands that client to the world, and
// until() alternates frames with waiting on the network. A test sets the server's reply before the
// action that causes a request, and that one reply answers every request of the test. Results are
// read from the widgets, the stored state and the requests the server has seen. HostOnly gives the
// rankings panel the host it requires, with callbacks that do nothing.
class HostOnly : public engine::Component, public RankingsHost {
public:
    void OpenRankingsBlockedPopup(const std::string&, std::function<void()>, std::function<void()>) override {
    }
    void OnRankingsBackButtonPressed() override {}
    void StartRankingsTutorial() override {}
};

class OverHttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing certificates are
        // reported here with their own error and not as a failed transfer later.
        ASSERT_TRUE(TestPki::get().ok) << TestPki::get().error;
        server =
            std::make_unique<TestServer>(TestPki::get().trusted.serverCert, TestPki::get().trusted.serverKey);
        ASSERT_TRUE(server->running());
        engine::net::HttpOptions options;
        // The server's certificate comes from the test's own authority, which the client can check
        // only if it is given that authority's certificate.
        options.caFile = TestPki::get().trusted.caCert.string();
        client = std::make_shared<AzureService>(server->baseAddress(), options);
    }
    void open(const std::string& scene, engine::SceneBuilder builder,
              std::function<void(GameState&)> prepare) {
        // Passing the client here is what sets these tests apart from those with the scripted
        // backend: calls made by the screens go out through it.
        world = std::make_unique<testing::RankingsWorld>(
            testing::WorldOptions{{{scene, std::move(builder)}}, std::move(prepare), client});
        world->app().step(2);
    }
    // The rankings panel on a screen of its own for a registered player, opened and shown.
    PopUp_Rankings_Controller& openRankings(const Player& player) {
        open(
            "Host",
            []() {
                engine::SceneObject& canvas = UiKit::canvas("Host Canvas", 0);
                buildRankingsPanel(canvas, canvas.addComponent<HostOnly>());
            },
            [player](GameState& s) {
                s.IsRegistered = true;
                s.Player = player;
            });
        auto& panel = *engine::SceneObject::find("Host Canvas")->findChild(RankingsPanel::ObjectName);
        panel.setActive(true);
        auto& controller = *panel.component<PopUp_Rankings_Controller>();
        controller.Initialize();
        // The answers have not arrived yet when this returns, so a caller waits with until()
        // before reading any row.
        return controller;
    }
    // Frames until pred holds, giving the client's transfers time between frames.
    bool until(const std::function<bool()>& pred) {
        // Two limits apply, twenty seconds and 20000 frames, and whichever is reached first ends
        // the loop. A hung transfer therefore fails the test and does not block it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; frame < 20000 && std::chrono::steady_clock::now() < end; ++frame) {
            if (pred()) return true;
            world->app().step();
            client->httpClient().waitForActivity(2);
        }
        // Asks once more, because the condition may have come true during the last frame or while
        // waiting after it.
        return pred();
    }

    // Members are destroyed in reverse order: the world with its screens goes first, then this
    // fixture's hold on the client, and the server last.
    std::unique_ptr<TestServer> server;
    std::shared_ptr<AzureService> client;
    std::unique_ptr<testing::RankingsWorld> world;
};

NicknameController& nickname() {
    return *engine::SceneObject::find("Nickname Canvas")->component<NicknameController>();
}

TEST_F(OverHttpsTest, AKnownDeviceIsGreetedWithItsNickname) {
    server->reply(200, R"({"Status":200,"Message":"OK","Player":{"DeviceId":")" + kDevice +
                           R"(","Nickname":"Korvel7","Score":1200}})");
    open(Constants::SCENE_NICKNAME, buildNicknameScene, [](GameState& s) { s.NicknameTutorialSeen = true; });
    world->app().runFor(1.5);
    nickname().nicknameInputField->setText("Alice42");
    world->tap("Nickname Canvas/Card/Confirm");
    ASSERT_TRUE(until([] { return findPath("Popups/PopUp OK") != nullptr; }));
    EXPECT_EQ(findPath("Popups/PopUp OK")->component<PopUp_OK_Controller>()->text->text,
              Message::Format(Service::Instance()->GetText("player_found"), {"Korvel7"}));
    EXPECT_TRUE(world->state().IsRegistered);
    EXPECT_EQ(world->state().Player, (Player{kDevice, "Korvel7", 1200}));
    ASSERT_EQ(server->seen().size(), 1u) << "no nickname check for a known device";
    // The device travels in the query of the only request made, and the typed "Alice42" is not
    // sent.
    EXPECT_EQ(server->seen()[0].target, "/api/GetPlayer?deviceId=" + kDevice);
}

TEST_F(OverHttpsTest, AFailingServiceOffersARetry) {
    // The body is empty, so there is no message or reason to read and the screen has to fall back
    // to its connection text.
    server->reply(503, "");
    open(Constants::SCENE_NICKNAME, buildNicknameScene, [](GameState& s) { s.NicknameTutorialSeen = true; });
    world->app().runFor(1.5);
    nickname().nicknameInputField->setText("Alice42");
    world->tap("Nickname Canvas/Card/Confirm");
    // The message text is empty until something goes wrong, so the first text to appear marks the
    // end of the exchange.
    ASSERT_TRUE(until([] { return !nickname().errorText->text.empty(); }));
    EXPECT_EQ(nickname().errorText->text, Service::Instance()->GetText("nickname_error_connection_retry"));
    // Only the start of the entry is compared, as the rest is the client's own description of the
    // failure.
    EXPECT_TRUE(world->log.containsSubstring("GetPlayer error: "));
    EXPECT_FALSE(world->state().IsRegistered);
}

TEST_F(OverHttpsTest, ARegisteredPlayersRankingComesFromTheService) {
    // One body serves both calls: UpdatePlayer reads "Player", GetRankings "Players".
    server->reply(200, R"({"Status":200,"Message":"OK","Player":{"DeviceId":")" + kDevice +
                           R"(","Nickname":"Alice42","Score":9000},"Players":[)"
                           R"({"DeviceId":"a","Nickname":"Ann","Score":12000},{"DeviceId":")" +
                           kDevice + R"(","Nickname":"Alice42","Score":9000}]})");
    // The player starts with 8000 while the service answers 9000, so the two sources can be told
    // apart in what is shown and stored.
    auto& controller = openRankings(Player{kDevice, "Alice42", 8000});
    ASSERT_TRUE(until([&] { return controller.rankingsContainer->activeSelf(); }));
    // This body gives no "Position", so the 2 comes from the player's row in the list: Ann with
    // 12000 is first and the own device second.
    EXPECT_EQ(controller.positionText->text + " " + controller.nicknameText->text + " " +
                  controller.scoreText->text,
              "2 Alice42 9000");
    EXPECT_EQ(world->storedState().Player.Score, 9000);
    const auto seen = server->seen();
    // Exactly two requests, in this order: the score is sent before the ranking is asked for, so
    // the ranking can already take it into account.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method + " " + seen[0].target, "POST /api/UpdatePlayer");
    // The body holds the local 8000, as the service's 9000 arrives only in the answer. A player
    // without a secret sends no "Secret" entry.
    EXPECT_EQ(seen[0].body,
              R"({"Player":{"DeviceId":")" + kDevice + R"(","Nickname":"Alice42","Score":8000}})");
    // The ranking is asked for with the device, so the own row can be shown below the top.
    EXPECT_EQ(seen[1].method + " " + seen[1].target, "GET /api/GetRankings?deviceId=" + kDevice);
}

// Below the top the service tells where the player stands; the own row shows it, not 0 and "-".
TEST_F(OverHttpsTest, ThePlayerBelowTheTopSeesTheirRealPlace) {
    server->reply(200, R"({"Status":200,"Message":"OK","Player":{"DeviceId":")" + kDevice +
                           R"(","Nickname":"Alice42","Score":700},"Position":4711,"Players":[)"
                           R"({"DeviceId":"r1","Nickname":"Ann","Score":86800}]})");
    auto& controller = openRankings(Player{kDevice, "Alice42", 700, "s3cret"});
    ASSERT_TRUE(until([&] { return controller.rankingsContainer->activeSelf(); }));
    // The list holds only Ann, so the own row cannot be found in it. The 4711 comes from
    // "Position", and the name and the score belong to the player.
    EXPECT_EQ(controller.positionText->text + " " + controller.nicknameText->text + " " +
                  controller.scoreText->text,
              "4711 Alice42 700");
    // The secret went in the update's body, and the record keeps it.
    const auto seen = server->seen();
    ASSERT_EQ(seen.size(), 2u);
    // The secret stands beside "Player" in the body, not inside it.
    EXPECT_EQ(seen[0].body, R"({"Player":{"DeviceId":")" + kDevice +
                                R"(","Nickname":"Alice42","Score":700},"Secret":"s3cret"})");
    // The answer's "Player" carries no secret, so storing it just as it came would lose the one
    // the device already holds.
    EXPECT_EQ(world->storedState().Player.Secret, "s3cret");
}

}  // namespace
}  // namespace ferlow
