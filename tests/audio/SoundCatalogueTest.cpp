// The shipped sound catalogue and sounds: every name the game plays is in the catalogue, every
// clip decodes through the real mixer, loops meet themselves without a seam, and the set stays
// small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "AudioTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/sdl/SdlMixer.hpp"
#include "game/audio/SoundDatabase.hpp"

namespace {

namespace fs = std::filesystem;
using ferlow::SoundDatabase;

struct Played {
    std::string name;
    bool track;
    std::string where;
    bool operator<(const Played& o) const { return std::tie(track, name) < std::tie(o.track, o.name); }
};

// The names the game's rules play, some of them built at run time ("reward_s" + star, "run" +
// a random number), so they cannot all be found in the code.
std::set<Played> namesOfTheRules() {
    std::set<Played> out;
    for (const char* n : {"menu_window_open",
                          "menu_window_close",
                          "menu_swipe",
                          "level_start",
                          "level_unlock",
                          "item_move",
                          "undo",
                          "level_end",
                          "level_restart",
                          "reward_s1",
                          "reward_s2",
                          "reward_s3",
                          "ambient_rain",
                          "ambient_wind",
                          "ground_move",
                          "car_move",
                          "camion_move",
                          "tractor_move",
                          "camion_load",
                          "camion_unload",
                          "tractor_load",
                          "tractor_unload",
                          "light_move",
                          "shield_activate",
                          "pin_appear",
                          "run1",
                          "run2",
                          "run3",
                          "run4",
                          "run5"})
        out.insert({n, false, "the game's sound rules"});
    for (const char* n : {"menu", "biometano", "efficienza"}) out.insert({n, true, "the game's sound rules"});
    return out;
}

// Every literal name passed to PlaySFX / PlayBGM in the game's code and scripts.
std::set<Played> namesInTheCode() {
    std::set<Played> out;
    const std::regex call(R"re((PlaySFX|PlayBGM)\(\s*"([^"]+)"\s*[,)])re");
    // The source tree: as the build says, else the folder that holds the assets.
    const char* env = std::getenv("FERLOW_SOURCE_DIR");
    const fs::path sourceDir = env && *env ? fs::path(env) : engine::Resources::root().parent_path();
    EXPECT_TRUE(fs::is_directory(sourceDir / "game")) << sourceDir;
    if (!fs::is_directory(sourceDir / "game")) return out;
    for (const fs::path& root : {sourceDir / "game", engine::Resources::root()}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".js")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
                out.insert({(*it)[2], (*it)[1] == "PlayBGM", fs::relative(entry.path(), sourceDir).string()});
        }
    }
    return out;
}

TEST(SoundCatalogue, HoldsEveryNameTheGamePlays) {
    engine::LogCapture log;
    SoundDatabase db = SoundDatabase::load();
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.texts(engine::LogLevel::Error).front();

    std::set<Played> wanted = namesOfTheRules();
    for (const auto& p : namesInTheCode()) wanted.insert(p);
    for (const auto& p : wanted) {
        const engine::ClipRef* clip = nullptr;
        if (p.track) {
            if (auto* e = db.findBGM(p.name)) clip = &e->clip;
        } else if (auto* e = db.findSFX(p.name)) {
            clip = &e->clip;
        }
        ASSERT_TRUE(clip) << (p.track ? "track '" : "effect '") << p.name << "' (from " << p.where
                          << ") is not in the catalogue";
        EXPECT_TRUE(*clip) << p.name << " has no clip";
    }

    // One name, one entry: a second entry of a name would never be reached.
    std::set<std::string> effects, tracks;
    for (const auto* list : {&db.sfxUiClips, &db.sfxGameClips, &db.sfxCharactersClips})
        for (const auto& e : *list) {
            EXPECT_TRUE(effects.insert(e.idSound).second) << "effect listed twice: " << e.idSound;
            EXPECT_GT(e.vol, 0.0f) << e.idSound;
        }
    for (const auto& e : db.bgmClips)
        EXPECT_TRUE(tracks.insert(e.idSound).second) << "track listed twice: " << e.idSound;
}

// Largest step between neighbouring samples at the loop point, against the steps inside.
struct Seam {
    int jump = 0;
    int typical = 0;  // the 99.9th percentile of the steps inside the clip
};

// The steps are taken from the last and first second, the sound on either side of the loop point.
Seam seamOf(const std::vector<int16_t>& pcm, int channels, int rate) {
    Seam seam;
    const size_t frames = pcm.size() / size_t(channels);
    const size_t window = std::min(frames / 2, size_t(rate));
    std::vector<int> steps;
    for (int c = 0; c < channels; ++c) {
        const auto at = [&](size_t i) { return int(pcm[i * size_t(channels) + size_t(c)]); };
        seam.jump = std::max(seam.jump, std::abs(at(frames - 1) - at(0)));
        for (size_t i = 0; i + 1 < window; ++i) steps.push_back(std::abs(at(i + 1) - at(i)));
        for (size_t i = frames - window; i + 1 < frames; ++i) steps.push_back(std::abs(at(i + 1) - at(i)));
    }
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
    seam.typical = steps[steps.size() * 999 / 1000];
    return seam;
}

TEST(SoundCatalogue, EveryClipDecodesAndLoopsHaveNoSeam) {
    engine::SilentMixer::install();
    SoundDatabase db = SoundDatabase::load();
    std::string error;
    auto sdl = engine::SdlMixer::open(error, "dummy");
    ASSERT_TRUE(sdl) << error;

    // The sounds the game repeats: the soft-looped beds and engines, and the music.
    const std::set<std::string> loops = {"ambient_rain", "ambient_wind", "car_move", "camion_move",
                                         "tractor_move"};
    std::vector<std::pair<std::string, engine::ClipRef>> clips;
    for (const auto* list : {&db.sfxUiClips, &db.sfxGameClips, &db.sfxCharactersClips})
        for (const auto& e : *list) clips.push_back({e.idSound, e.clip});
    for (const auto& e : db.bgmClips) clips.push_back({e.idSound, e.clip});

    for (const auto& [name, clip] : clips) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clip);
        std::vector<int16_t> pcm;
        ASSERT_TRUE(sdl->decode(*clip, pcm, error)) << error;
        const double seconds = double(pcm.size()) / sdl->deviceChannels() / sdl->frequency();
        EXPECT_NEAR(seconds, clip->length(), 0.005);
        const bool isTrack =
            std::any_of(db.bgmClips.begin(), db.bgmClips.end(), [&](auto& e) { return e.clip == clip; });
        if (isTrack) {
            EXPECT_GE(clip->length(), 30.0f);
        }
        if (isTrack || loops.count(name)) {
            const Seam seam = seamOf(pcm, sdl->deviceChannels(), sdl->frequency());
            EXPECT_LE(seam.jump, std::max(seam.typical, 64)) << "the loop point jumps by " << seam.jump;
        }
    }
}

TEST(SoundCatalogue, TheWholeSetStaysSmall) {
    uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(engine::Resources::root() / "Sounds"))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, 4u * 1024 * 1024) << total << " bytes";
}

}  // namespace
