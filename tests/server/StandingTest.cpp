// A device's place in the ranking, from the store, agrees with the ranking's own order through
// new players, raised and unraised scores, ties, refused updates and a reopened store.
#include <gtest/gtest.h>

#include <random>

#include "LiveService.hpp"
#include "server/Store.hpp"

namespace ferlow::testing {
namespace {

using rankings::PlayerUpdate;
using rankings::Store;

class StandingTest : public ::testing::TestWithParam<Database> {
protected:
    void SetUp() override { ASSERT_TRUE(db.error().empty()) << db.error(); }

    std::unique_ptr<Store> open() {
        std::string error;
        auto store = Store::open(db.url(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // Every player's standing is its place in top(), which orders them in the database itself.
    static void expectPlacesAsRanked(Store& store, int players, const char* when) {
        auto ranked = store.top(players + 1);
        ASSERT_EQ(ranked.size(), size_t(players)) << when;
        for (size_t i = 0; i < ranked.size(); ++i) {
            auto standing = store.standing(ranked[i].player.DeviceId);
            ASSERT_TRUE(standing) << when;
            EXPECT_EQ(standing->position, int64_t(i) + 1) << when << ": " << ranked[i].player.DeviceId;
            EXPECT_EQ(standing->player.Score, ranked[i].player.Score) << when;
        }
    }

    TestDatabase db{GetParam()};
};

PlayerUpdate update(int device, int score, int64_t at) {
    const std::string id = "dev-" + std::to_string(device);
    // The same secret hash every time: a device's later update carries the secret it was given.
    return {{id, "P" + std::to_string(device), score},
            "p" + std::to_string(device),
            at,
            "h" + id,
            "h" + id,
            "r" + std::to_string(device)};
}

TEST_P(StandingTest, PlacesFollowTheRankingThroughRaisesTiesAndAReopening) {
    constexpr int kPlayers = 60;
    std::mt19937 random(11);
    // Few distinct scores, so that most players tie with others.
    std::uniform_int_distribution<int> score(0, 12), device(0, kPlayers - 1);
    int64_t at = 1'000'000;
    {
        auto store = open();
        ASSERT_TRUE(store);
        // New players in batches, a device twice in one batch among them.
        for (int first = 0; first < kPlayers; first += 10) {
            std::vector<PlayerUpdate> batch;
            for (int d = first; d < first + 10; ++d) batch.push_back(update(d, score(random) * 100, ++at));
            batch.push_back(update(first, 1300, ++at));
            store->apply(batch);
        }
        expectPlacesAsRanked(*store, kPlayers, "new players");
        // Raises, lowerings that keep the best, equal scores (no new moment) and an update that
        // does not carry the device's secret (nothing changes).
        for (int round = 0; round < 4; ++round) {
            std::vector<PlayerUpdate> batch;
            for (int i = 0; i < 12; ++i) batch.push_back(update(device(random), score(random) * 100, ++at));
            PlayerUpdate stranger = update(device(random), 86800, ++at);
            stranger.presentedHash = stranger.newSecretHash = "wrong";
            batch.push_back(stranger);
            store->apply(batch);
        }
        expectPlacesAsRanked(*store, kPlayers, "after raises");
        EXPECT_FALSE(store->standing("nobody"));
    }
    auto reopened = open();
    ASSERT_TRUE(reopened);
    expectPlacesAsRanked(*reopened, kPlayers, "reopened");
    reopened->apply({update(kPlayers, 600, ++at)});
    expectPlacesAsRanked(*reopened, kPlayers + 1, "a player after reopening");
}

INSTANTIATE_TEST_SUITE_P(Databases, StandingTest, ::testing::Values(Database::Sqlite, Database::Postgres),
                         [](const auto& info) {
                             return info.param == Database::Sqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace ferlow::testing
