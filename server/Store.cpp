#include "server/Store.hpp"

#include <set>

#include "server/DeviceSecret.hpp"
#include "server/NicknameRules.hpp"

namespace ferlow::rankings {

std::vector<Backfill> Store::backfillPlan(const std::vector<StoredName>& players) {
    // Keys that stay: those already in today's form. A key in today's form holds no letter that
    // folds (i, 1, 0, "rn", "vv"), while the old key of a player whose key changes holds one:
    // no new key is ever another player's old key, so each step of the plan keeps keys unique.
    std::set<std::string> held;
    for (const StoredName& p : players)
        if (nicknameKey(p.nickname) == p.nicknameKey) held.insert(p.nicknameKey);
    std::vector<Backfill> plan;
    plan.reserve(players.size());
    for (const StoredName& p : players) {
        std::string key = nicknameKey(p.nickname);
        if (key != p.nicknameKey && !held.insert(key).second) key = p.nicknameKey;
        plan.push_back({p.deviceId, DeviceSecret::makeRowId(), key});
    }
    return plan;
}

std::unique_ptr<Store> Store::open(const std::string& url, std::string& error) {
    try {
        if (url.rfind("sqlite:", 0) == 0) {
            std::string path = url.substr(7);
            if (path.empty()) {
                error = "sqlite: needs a file name (sqlite:PATH)";
                return nullptr;
            }
            return openSqlite(path);
        }
        if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return openPostgres(url);
        error = "the database must be sqlite:PATH or a postgresql:// address";
    } catch (const StoreError& e) {
        error = e.what();
    }
    return nullptr;
}

}  // namespace ferlow::rankings
