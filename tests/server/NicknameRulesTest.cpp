// The nickname rules on their own: what is refused and why, names that only look offensive, and
// names that count as the same name.
#include <gtest/gtest.h>

#include "server/NicknameRules.hpp"
#include "server/Store.hpp"

namespace ferlow::rankings {
namespace {

TEST(NicknameRules, OffensiveWordsAreFoundUnderDigitsAndRepeatedLetters) {
    for (const char* name :
         {"f0ck",    "FuuuCK",         "sh1t",   "Shiiiit", "b1tch",    "h1tler",   "c4zzo",
          "m3rda",   "wh0re",          "r3tard", "a55hole", "d1ckhead", "xXShiTXx", "Merdeux",
          "Cazzone", "ScunthorpeCunt", "Shi7",   "5alope",  "c0nnard",  "Put41n"}) {
        auto problem = nicknameProblem(name);
        EXPECT_EQ(problem.reason, "not_allowed") << name;
    }
}

TEST(NicknameRules, HarmlessNamesThatHoldAnOffensiveWordAreAdmitted) {
    for (const char* name :
         {"Scunthorpe", "Matsushita", "Negrete", "Montenegre", "Batardeau", "Couillet", "Shitake", "Shiitake",
          "Sh1take", "Retardant", "Yoshitaka", "Fukushima", "Conard", "Nazionale2", "Ignazio", "Computer",
          "Therapist", "Bob77", "Cassandra"}) {
        auto problem = nicknameProblem(name);
        EXPECT_FALSE(problem) << name << ": " << problem.message;
    }
}

TEST(NicknameRules, FormProblemsSayWhich) {
    struct Case {
        const char* name;
        std::string_view reason;
    };
    const Case cases[] = {
        {"Al", "length"},       {"Abcdefghijklmnopq", "length"}, {"", "length"}, {"Ann Lee", "characters"},
        {"Anné", "characters"}, {"Ann_1", "characters"},         {"Abc", ""},    {"Abcdefghijklmnop", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nicknameProblem(c.name).reason, c.reason) << c.name;
}

TEST(NicknameRules, LookAlikeNamesAreTheSameName) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"aIice", "Alice", true}, {"ALICE", "alice", true}, {"A1ice", "Alice", true}, {"B0b", "Bob", true},
        {"Mike", "Rnike", true},  {"Wes", "VVes", true},    {"Ivan", "ivan", true},   {"Bob", "Rob", false},
        {"Ann5", "Anns", false},  {"Sam", "5am", false},
    };
    for (const Case& c : cases) EXPECT_EQ(nicknameKey(c.a) == nicknameKey(c.b), c.same) << c.a << " " << c.b;
}

// Existing players get today's key when the schema is brought up to date, unless that would make
// two of them one name: then the later one keeps its old key (and its name). Keys stay unique at
// every step of the plan, so the unique index never trips halfway.
TEST(NicknameRules, TheBackfillNeverGivesTwoPlayersOneKey) {
    const std::vector<StoredName> players = {
        {"d1", "Alice", "alice"}, {"d2", "aIice", "aiice"}, {"d3", "B0b", "b0b"}, {"d4", "Zed", "zed"}};
    auto plan = Store::backfillPlan(players);
    ASSERT_EQ(plan.size(), 4u);
    std::vector<std::string> keys;
    for (const Backfill& b : plan) keys.push_back(b.nicknameKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"allce", "aiice", "bob", "zed"}));
    EXPECT_NE(plan[0].rowId, plan[1].rowId);
    EXPECT_EQ(plan[0].rowId.size(), 17u);
}

}  // namespace
}  // namespace ferlow::rankings
