#pragma once
// The sound catalogue, the data resource "Sound Database":
//
//   {"sfxUiClips": [{"idSound": "menu_window_open", "clip": "Sounds/UI/menu_window_open", "vol": 1.0}, ...],
//    "sfxGameClips": [...], "sfxCharactersClips": [...],
//    "bgmClips": [{"idSound": "menu", "clip": "Sounds/Music/menu"}, ...]}
//
// `clip` is a resource path. Names found are cached (effects and tracks apart); misses are not.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/audio/BGMEntry.hpp"
#include "game/audio/SFXEntry.hpp"

namespace ferlow {

class SoundDatabase {
public:
    static inline const std::string RESOURCE_PATH = "Sound Database";

    std::vector<SFXEntry> sfxUiClips;
    std::vector<SFXEntry> sfxGameClips;
    std::vector<SFXEntry> sfxCharactersClips;
    std::vector<BGMEntry> bgmClips;
    // Names already found, filled at run time.
    std::unordered_map<std::string, SFXEntry> cache;
    std::unordered_map<std::string, BGMEntry> bgmCache;

    // Reads the catalogue and makes its clips, each of which reads its file when first played.
    // What cannot be read is left out (a broken file gives an empty catalogue, a missing sound
    // file an entry without a clip) and each problem is written as an error line, so the game
    // plays on with the sounds it has.
    static SoundDatabase load(std::string_view path = RESOURCE_PATH);
    // The same from JSON already parsed; problems are appended to `problems`.
    static SoundDatabase fromJson(const nlohmann::json& json, std::vector<std::string>& problems);

    // The first hit in the interface effects, then the game effects, then the characters'.
    const SFXEntry* findSFX(const std::string& name);
    const SFXEntry* internalFindSfx(const std::string& name, const std::vector<SFXEntry>& clips);
    const BGMEntry* findBGM(const std::string& name);
};

}  // namespace ferlow
