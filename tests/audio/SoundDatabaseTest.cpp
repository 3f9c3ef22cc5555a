// The sound catalogue: lookups, caches and reading the data resource.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "AudioTestSupport.hpp"
#include "TempFolder.hpp"
#include "engine/resources/Resources.hpp"
#include "game/audio/SoundDatabase.hpp"

namespace {

using ferlow::SoundDatabase;

TEST(SoundDatabase, FindsTheFirstEntryInListOrderAndCachesOnlyHits) {
    auto ui = audiotest::tone("ui", 0.1), game = audiotest::tone("game", 0.1),
         track = audiotest::tone("track", 0.1);
    SoundDatabase db;
    db.sfxUiClips = {{"dup", ui, 0.3f}};
    db.sfxGameClips = {{"dup", game, 0.9f}, {"jingle", game, 1.0f}, {"jingle", ui, 1.0f}};
    db.sfxCharactersClips = {{"step", game, 0.5f}};
    db.bgmClips = {{"jingle", track}, {"menu", track}};

    struct Case {
        const char* name;
        bool effect;           // findSFX, else findBGM
        engine::ClipRef clip;  // null: not found
    };
    const std::vector<Case> cases = {
        {"dup", true, ui},         // the interface list comes first
        {"jingle", true, game},    // the first of two in one list
        {"step", true, game},      // the characters' list is searched too
        {"jingle", false, track},  // an effect and a track of one name never stand in for each other
        {"menu", true, nullptr},  {"step", false, nullptr}, {"DUP", true, nullptr},  // case-sensitive
        {"later", true, nullptr},
    };
    for (const auto& c : cases) {
        const engine::ClipRef* found = nullptr;
        if (c.effect) {
            if (auto* e = db.findSFX(c.name)) found = &e->clip;
        } else if (auto* e = db.findBGM(c.name)) {
            found = &e->clip;
        }
        EXPECT_EQ(found ? *found : nullptr, c.clip) << c.name << (c.effect ? " effect" : " track");
    }
    EXPECT_EQ(db.cache.size(), 3u);  // dup, jingle, step
    EXPECT_EQ(db.bgmCache.size(), 1u);

    // A miss is not remembered: a name added later is found.
    db.sfxGameClips.push_back({"later", ui, 1.0f});
    ASSERT_TRUE(db.findSFX("later"));
    // A hit is: the cached entry answers even once the list has changed.
    db.sfxUiClips.clear();
    ASSERT_TRUE(db.findSFX("dup"));
    EXPECT_FLOAT_EQ(db.findSFX("dup")->vol, 0.3f);
}

TEST(SoundDatabase, ReadsWhatItCanAndNamesEveryProblem) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> effects;   // names read, in all effect lists
        std::vector<std::string> mentions;  // each must appear in some problem
    };
    const std::string tracks = R"("bgmClips": [{"idSound": "menu", "clip": "Sounds/Music/menu"}])";
    const std::vector<Case> cases = {
        {"not an object", "[1, 2]", {}, {"not a JSON object"}},
        {"lists missing", "{}", {}, {"sfxUiClips", "sfxGameClips", "sfxCharactersClips", "bgmClips"}},
        {"a list that is not a list",
         R"({"sfxUiClips": 5, "sfxGameClips": [], "sfxCharactersClips": [], )" + std::string(tracks) + "}",
         {},
         {"sfxUiClips is not a list"}},
        {"broken entries next to good ones",
         R"({"sfxUiClips": [7, {"clip": "Sounds/UI/undo"}, {"idSound": "", "clip": "x"},
                            {"idSound": "ok", "clip": "Sounds/Game/undo", "vol": 0.5}],
             "sfxGameClips": [{"idSound": "loud", "clip": "Sounds/Game/undo", "vol": 1.5},
                              {"idSound": "odd", "clip": "Sounds/Game/undo", "vol": "high"}],
             "sfxCharactersClips": [{"idSound": "noclip"}, {"idSound": "missing", "clip": "Sounds/none"}], )" +
             tracks + "}",
         {"ok", "loud", "odd", "noclip", "missing"},
         {"sfxUiClips[0] is not an object", "sfxUiClips[1] has no idSound", "sfxUiClips[2] has no idSound",
          "'loud' has vol 1.5", "'odd' has a vol that is not a number", "'noclip' has no clip", "'missing'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        auto db = SoundDatabase::fromJson(nlohmann::json::parse(c.json), problems);
        std::vector<std::string> names;
        for (const auto* list : {&db.sfxUiClips, &db.sfxGameClips, &db.sfxCharactersClips})
            for (const auto& e : *list) names.push_back(e.idSound);
        EXPECT_EQ(names, c.effects);
        for (const auto& m : c.mentions) {
            bool seen = false;
            for (const auto& p : problems) seen |= p.find(m) != std::string::npos;
            EXPECT_TRUE(seen) << "no problem mentions " << m;
        }
        EXPECT_EQ(problems.size(), c.mentions.size());
        if (auto* loud = db.findSFX("loud")) {
            EXPECT_FLOAT_EQ(loud->vol, 1.0f);
        }
        if (auto* odd = db.findSFX("odd")) {
            EXPECT_FLOAT_EQ(odd->vol, 1.0f);
        }
        if (auto* ok = db.findSFX("ok")) {
            EXPECT_FLOAT_EQ(ok->vol, 0.5f);
            EXPECT_TRUE(ok->clip);
        }
        if (auto* missing = db.findSFX("missing")) {
            EXPECT_FALSE(missing->clip);
        }
    }
}

// A track and an effect of a package still to come (as the browser build's second world) are no
// problem when the catalogue is read; once the package is here they load when first asked for.
TEST(SoundDatabase, ClipsOfAPackageStillToComeLoadWhenAskedForAfterItArrives) {
    ferlow::testing::TempFolder root("ferlow-sound-packages");
    const std::vector<uint8_t> wav = audiotest::tone("late", 0.1)->bytes();
    nlohmann::json index = {
        {"packages",
         {{{"file", "late.data"}, {"files", {{{"path", "Sounds/late.wav"}, {"size", wav.size()}}}}}}}};
    std::ofstream(root.path() / "Packages.json") << index.dump();
    const std::filesystem::path previous = engine::Resources::root();
    engine::Resources::setRoot(root.path());
    std::vector<std::string> problems;
    SoundDatabase db =
        SoundDatabase::fromJson({{"sfxUiClips", {{{"idSound", "rain"}, {"clip", "Sounds/late"}}}},
                                 {"sfxGameClips", nlohmann::json::array()},
                                 {"sfxCharactersClips", nlohmann::json::array()},
                                 {"bgmClips", {{{"idSound", "world2"}, {"clip", "Sounds/late"}}}}},
                                problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_TRUE(db.findBGM("world2"));
    EXPECT_FALSE(db.findBGM("world2")->clip) << "not here yet";

    engine::Resources::setPackageFetcher(
        [&](const std::string&, engine::Resources::Arrival arrived) { arrived(wav, {}); });
    engine::Resources::fetch("Sounds/late", [](bool) {});
    const auto* track = db.findBGM("world2");  // cached while it was missing, loaded now
    ASSERT_TRUE(track && track->clip);
    EXPECT_EQ(track->clip->loadMode(), engine::AudioClip::LoadMode::Streamed);
    const auto* effect = db.findSFX("rain");
    ASSERT_TRUE(effect && effect->clip);
    EXPECT_EQ(effect->clip->loadMode(), engine::AudioClip::LoadMode::Decompressed);
    engine::Resources::setPackageFetcher({});
    engine::Resources::setRoot(previous);
}

}  // namespace
