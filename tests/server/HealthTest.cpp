// /healthz tells a balancer the truth: not "ok" while every write fails (a full disk), and "ok"
// again once writes work, whether or not updates still come.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TempFolder.hpp"
#include "server/RankingsService.hpp"
#include "server/ServiceLog.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::rankings {
namespace {

// A real store whose writes fail with SQLite's full-disk error while `full` is set.
class FullDiskStore : public Store {
public:
    FullDiskStore(std::unique_ptr<Store> inner, std::atomic<bool>& full)
        : inner_(std::move(inner)), full_(full) {}

    std::optional<PlayerViewModel> findPlayer(const std::string& d) override { return inner_->findPlayer(d); }
    bool nicknameHeld(const std::string& k) override { return inner_->nicknameHeld(k); }
    std::vector<RankedPlayer> top(int count) override { return inner_->top(count); }
    std::optional<Standing> standing(const std::string& d) override { return inner_->standing(d); }
    int64_t playerCount() override { return inner_->playerCount(); }
    void ping() override { inner_->ping(); }
    void probeWrite() override {
        failIfFull();
        inner_->probeWrite();
    }
    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override {
        failIfFull();
        return inner_->apply(updates);
    }
    int writerCount() const override { return inner_->writerCount(); }
    size_t maxBatch() const override { return inner_->maxBatch(); }
    bool waitForChange(std::chrono::milliseconds timeout) override { return inner_->waitForChange(timeout); }
    void interrupt() override { inner_->interrupt(); }

private:
    void failIfFull() {
        if (full_) throw StoreError("SQLite: step: database or disk is full");
    }
    std::unique_ptr<Store> inner_;
    std::atomic<bool>& full_;
};

TEST(Health, AFullDiskIsNotOkUntilWritesWorkAgain) {
    ServiceLog::setLevel("off");
    testing::TempFolder dir("ferlow-health");
    std::string error;
    auto store = Store::open("sqlite:" + (dir.path() / "r.sqlite3").string(), error);
    ASSERT_TRUE(store) << error;
    std::atomic<bool> full{false};
    RankingsService service(std::make_unique<FullDiskStore>(std::move(store), full), {.ratePerSecond = 0});
    auto health = [&] {
        Reply r = service.handle({"GET", "/healthz", {}, "", "lb"});
        return std::to_string(r.httpStatus) + " " + r.body;
    };
    auto update = [&](int score) {
        Reply r = service.handle({"POST",
                                  "/api/UpdatePlayer",
                                  {},
                                  BackendRecords::toJson(UpdatePlayerRequest{{"d1", "Ann", score}}),
                                  "c"});
        return r.httpStatus;
    };
    EXPECT_EQ(health(), "200 ok\n");
    full = true;
    EXPECT_EQ(update(10), 503);
    EXPECT_EQ(health(), "503 writes failing\n");
    EXPECT_EQ(health(), "503 writes failing\n");
    // Room again: the health check's own write finds out (at most once a second).
    full = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(health(), "200 ok\n");
    // And an update that fails and then one that works.
    full = true;
    EXPECT_EQ(update(20), 503);
    full = false;
    EXPECT_EQ(update(30), 200);
    EXPECT_EQ(health(), "200 ok\n");
    ServiceLog::setLevel("info");
}

}  // namespace
}  // namespace ferlow::rankings
