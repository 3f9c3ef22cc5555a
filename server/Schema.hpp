#pragma once
// The ranking's schema as numbered migrations, shared by both stores: plain SQL that SQLite and
// PostgreSQL read alike. A store applies, in order and once each, every migration whose number is
// above the highest in "schema_migrations"; never edit a migration that has shipped, add one.
#include <string_view>

namespace ferlow::rankings {

constexpr std::string_view kMigrationsTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)";

// Scores are never lowered; `reached_at` is when the device reached its current score (ties in
// the ranking go to whoever got there first).
//
// 2: `row_id` is what the ranking shows in place of the device's identifier; `secret_hash` the
// SHA-256 of the secret the device proves itself with (NULL for a player registered before
// secrets: the next update claims it); `service_health` the row a health check writes to learn
// whether writes still work. Right after migration 2 the store runs its backfill (below). Row
// ids are 64 random bits, never looked up: they need no index (one would cost every new player
// another random B-tree insert).
constexpr std::string_view kMigrations[] = {
    "CREATE TABLE players ("
    " device_id TEXT PRIMARY KEY,"
    " nickname TEXT NOT NULL,"
    " nickname_key TEXT NOT NULL UNIQUE,"
    " score INTEGER NOT NULL CHECK (score >= 0),"
    " reached_at BIGINT NOT NULL,"
    " updated_at BIGINT NOT NULL);"
    "CREATE INDEX players_by_rank ON players (score DESC, reached_at, device_id)",

    "ALTER TABLE players ADD COLUMN row_id TEXT;"
    "ALTER TABLE players ADD COLUMN secret_hash TEXT;"
    "CREATE TABLE service_health (id INTEGER PRIMARY KEY, checked_at BIGINT NOT NULL)",
};

// After this migration, every existing player gets a row id and its nickname key in today's
// form (Store::backfillPlan).
constexpr int kBackfillAfter = 2;

// The same statements in both dialects but for the placeholders and the larger-of function.
constexpr std::string_view kRankOrder = " ORDER BY score DESC, reached_at, device_id";

}  // namespace ferlow::rankings
