// The offline backend, on the engine clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/backend/MockService.hpp"

namespace ferlow {
namespace {

// Runs the offline backend's asynchronous calls against simulated game time and checks what their
// callbacks receive. A test builds a service through the fixture, passes it a success callback and
// the shared failure callback, then runs the headless app forward so that the answer lands in
// captured locals before they are read. Failures only raise a counter, which has to be zero still
// at teardown. The services take the fixture's host component as their task host, so it is created
// before the test body starts.
class MockServiceTest : public ::testing::Test {
protected:
    void SetUp() override { host = &engine::SceneObject::create("[HOST]").addComponent<engine::Component>(); }
    std::unique_ptr<MockService> mock(std::optional<Player> current) {
        auto m = std::make_unique<MockService>(std::move(current));
        m->setTaskHost(host);
        return m;
    }
    // The failure callback of every call: the offline backend never uses it.
    BackendService::Failed neverFails() {
        return [this](const std::string&) { ++failures; };
    }
    void TearDown() override { EXPECT_EQ(failures, 0); }

    engine::HeadlessApp app;
    engine::Component* host = nullptr;
    int failures = 0;
};

TEST_F(MockServiceTest, AnswersAfterHalfASecondOfGameTime) {
    auto m = mock(Player{"d", "Ann", 10});
    std::optional<Player> got;
    bool answered = false;
    // The id asked for differs from the stored "d", yet the stored player is expected back: the id
    // does not select the answer.
    m->GetPlayer(
        "anything", [&](std::optional<Player> p) { answered = true, got = p; }, neverFails());
    // 0.45 s is short of the half second; the further 0.1 s makes 0.55 s and passes it.
    app.runFor(0.45);
    EXPECT_FALSE(answered);
    app.runFor(0.1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(got, (Player{"d", "Ann", 10}));
}

TEST_F(MockServiceTest, RefusesOnlyTheInvalidNicknameInAnyCase) {
    auto m = mock(std::nullopt);
    // "Brusky" begins with the refused name and still passes, so the whole name has to match.
    const std::pair<const char*, bool> cases[] = {{"Brusk", false}, {"brusk", false}, {"BRUSK", false},
                                                  {"bRuSk", false}, {"Brusky", true}, {"Ann", true}};
    // An empty slot means no answer came, which a plain bool would confuse with a refusal.
    std::vector<std::optional<bool>> answers(std::size(cases));
    // All six calls are pending together. The callbacks run after this loop has ended, so each
    // keeps its own copy of i.
    for (size_t i = 0; i < std::size(cases); ++i)
        m->ValidateNickname(
            cases[i].first, [&answers, i](bool ok) { answers[i] = ok; }, neverFails());
    app.runFor(0.6);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(answers[i], cases[i].second) << cases[i].first;
}

TEST_F(MockServiceTest, GetPlayerWithoutAPlayerAnswersNone) {
    auto m = mock(std::nullopt);
    bool answered = false;
    // Starts filled, so that only an answer of none can empty it.
    std::optional<Player> got = Player{};
    m->GetPlayer(
        "d", [&](std::optional<Player> p) { answered = true, got = p; }, neverFails());
    app.runFor(0.6);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(got);
}

TEST_F(MockServiceTest, RankingHoldsTheGeneratedRowsAndThePlayerBestFirst) {
    struct Case {
        std::optional<Player> current;
        size_t rows;
        size_t playerAt;  // position of the current player
    };
    const Case cases[] = {
        {Player{"me", "Me", 12300}, 100, 1},  // equal to Player1: after it
        {Player{"me", "Me", 99999}, 100, 0}, {Player{"me", "Me", 246}, 100, 99},  // equal to Player99: last
        {Player{"me", "Me", 0}, 100, 99},    {std::nullopt, 99, 0},  // a missing player is left out
    };
    for (const auto& c : cases) {
        auto m = mock(c.current);
        std::vector<Player> rows;
        m->GetRankings([&](std::vector<Player> r) { rows = std::move(r); }, neverFails());
        app.runFor(0.6);
        ASSERT_EQ(rows.size(), c.rows);
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].Score, rows[i].Score);
        if (c.current) {
            EXPECT_EQ(rows[c.playerAt], *c.current);
        }
        std::vector<Player> generated;
        // Without the player's row the same 99 generated rows must remain in every case, with or
        // without a current player.
        for (const auto& r : rows)
            if (r.Nickname != "Me") generated.push_back(r);
        ASSERT_EQ(generated.size(), 99u);
        EXPECT_EQ(generated.front(), (Player{"00000000-0000-0000-0000-000000000000", "Player1", 12300}));
        // Scores fall by 123 a row: 12300, 12177, and after 98 steps 12300 - 98 * 123 = 246 for
        // Player99.
        EXPECT_EQ(generated[1].Score, 12177);
        EXPECT_EQ(generated.back(), (Player{"00000000-0000-0000-0000-000000000000", "Player99", 246}));
    }
}

TEST_F(MockServiceTest, UpdateKeepsTheBestRecordAndAnswersWithTheOneSent) {
    struct Case {
        std::optional<Player> current;
        Player sent;
        Player kept;
    };
    const Case cases[] = {
        {std::nullopt, {"d", "Ann", 5}, {"d", "Ann", 5}},
        {Player{"d", "Ann", 50}, {"d", "Ann", 20}, {"d", "Ann", 50}},
        {Player{"d", "Ann", 50}, {"d", "Bob", 50}, {"d", "Ann", 50}},  // not strictly greater
        {Player{"d", "Ann", 50}, {"d", "Bob", 51}, {"d", "Bob", 51}},
    };
    for (const auto& c : cases) {
        auto m = mock(c.current);
        std::optional<Player> answer;
        m->UpdatePlayer(
            c.sent, [&](Player p) { answer = p; }, neverFails());
        app.runFor(0.6);
        // The answer echoes the record sent even when it is not kept: sending 20 against a stored
        // 50 answers 20 and leaves 50.
        EXPECT_EQ(answer, c.sent);
        EXPECT_EQ(m->currentPlayer, c.kept);
    }
}

TEST_F(MockServiceTest, OverlappingCallsAnswerInCallOrderAndNotAfterDestruction) {
    auto m = mock(Player{"d", "Ann", 1});
    std::vector<std::string> order;
    m->ValidateNickname(
        "x", [&](bool) { order.push_back("validate"); }, neverFails());
    // One frame separates the first call from the next two, which share a frame and so must keep
    // their call order between themselves.
    app.step();
    m->GetRankings([&](std::vector<Player>) { order.push_back("rankings"); }, neverFails());
    m->GetPlayer(
        "d", [&](std::optional<Player>) { order.push_back("player"); }, neverFails());
    app.runFor(0.6);
    EXPECT_EQ(order, (std::vector<std::string>{"validate", "rankings", "player"}));

    m->GetPlayer(
        "d", [&](std::optional<Player>) { order.push_back("late"); }, neverFails());
    // Destroyed with a call pending while its host lives on; running past the delay must add no
    // fourth entry.
    m.reset();
    app.runFor(0.6);
    EXPECT_EQ(order.size(), 3u);
}

}  // namespace
}  // namespace ferlow
