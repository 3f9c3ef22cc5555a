/*
 * Turns the JSON catalogue into lists of entries and answers lookups by name. Loading goes from
 * the resource text through fromJson, which skips unusable entries and gathers problems as text;
 * load then logs them together. Lookups copy the entry they find into a cache and return a pointer
 * to that copy. Clips whose package has not arrived carry their path in laterClip, and a lookup
 * made after the arrival loads them.
 */
#include "game/audio/SoundDatabase.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"

namespace ferlow {
namespace {

using engine::AudioClip;

// The clip at an entry's "clip" path; empty (with a problem noted) when there is none. A clip of
// a package still to come is loaded when it is first asked for after its package arrived.
template <class Entry>
void loadClip(const nlohmann::json& json, Entry& entry, AudioClip::LoadMode mode,
              std::vector<std::string>& problems) {
    auto it = json.find("clip");
    if (it == json.end() || !it->is_string()) {
        problems.push_back(fmt::format("'{}' has no clip path", entry.idSound));
        return;
    }
    const std::string path = it->get<std::string>();
    // Tested before a clip is made, so a package still on its way is not reported as a problem.
    // The entry keeps its path and stays without a clip for now.
    if (engine::Resources::later(path)) {
        entry.laterClip = path;
        return;
    }
    std::string error;
    // Read when first played: most of a run plays a handful of the catalogue's sounds.
    entry.clip = AudioClip::deferred(path, mode, &error);
    if (!entry.clip) problems.push_back(fmt::format("'{}': {}", entry.idSound, error));
}

// Takes the cached copy, so a clip loaded here is kept for later lookups. The result is not null
// even when the entry has no clip; callers must check the clip itself.
template <class Entry>
const Entry* arrived(Entry& entry, AudioClip::LoadMode mode) {
    if (!entry.clip && !entry.laterClip.empty() && !engine::Resources::later(entry.laterClip)) {
        std::string error;
        entry.clip = AudioClip::load(entry.laterClip, mode, &error);
        if (!entry.clip) engine::Log::errorf("Sound Database: '{}': {}", entry.idSound, error);
        // Cleared whether or not the load worked, so a failure is logged once and not tried again
        // at each lookup.
        entry.laterClip.clear();
    }
    return &entry;
}

// The entry's name, or empty (with a problem noted) when the entry cannot be used.
std::string readId(const nlohmann::json& entry, const char* list, size_t index,
                   std::vector<std::string>& problems) {
    if (!entry.is_object()) {
        problems.push_back(fmt::format("{}[{}] is not an object", list, index));
        return {};
    }
    auto it = entry.find("idSound");
    // An empty name counts as missing, because the empty string is what this function returns for
    // an unusable entry.
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
        problems.push_back(fmt::format("{}[{}] has no idSound", list, index));
        return {};
    }
    return it->get<std::string>();
}

// Returns null, with a problem noted, when the key is missing or holds something other than an
// array. The pointer leads into `json`, so it is valid only as long as that document is.
const nlohmann::json* list(const nlohmann::json& json, const char* key, std::vector<std::string>& problems) {
    auto it = json.find(key);
    if (it == json.end()) {
        problems.push_back(fmt::format("the list {} is missing", key));
        return nullptr;
    }
    if (!it->is_array()) {
        problems.push_back(fmt::format("{} is not a list", key));
        return nullptr;
    }
    return &*it;
}

void readEffects(const nlohmann::json& json, const char* key, std::vector<SFXEntry>& out,
                 std::vector<std::string>& problems) {
    const nlohmann::json* entries = list(json, key, problems);
    if (!entries) return;
    for (size_t i = 0; i < entries->size(); ++i) {
        const auto& e = (*entries)[i];
        SFXEntry entry;
        entry.idSound = readId(e, key, i, problems);
        if (entry.idSound.empty()) continue;
        loadClip(e, entry, AudioClip::LoadMode::Decompressed, problems);
        // A missing vol is no problem: the entry keeps its default of 1.
        if (auto v = e.find("vol"); v != e.end()) {
            if (!v->is_number()) {
                problems.push_back(
                    fmt::format("'{}' has a vol that is not a number; 1 is used", entry.idSound));
            } else {
                const float vol = v->get<float>();
                // A vol of 1.5 becomes 1 and one of -0.2 becomes 0; either way the entry is kept
                // and the change is noted.
                entry.vol = std::clamp(vol, 0.0f, 1.0f);
                if (entry.vol != vol)
                    problems.push_back(fmt::format("'{}' has vol {} outside 0..1; {} is used", entry.idSound,
                                                   vol, entry.vol));
            }
        }
        // An entry without a usable clip is still added, so its name is found and playing it gives
        // a warning instead of silence.
        out.push_back(std::move(entry));
    }
}

}  // namespace

SoundDatabase SoundDatabase::fromJson(const nlohmann::json& json, std::vector<std::string>& problems) {
    SoundDatabase db;
    if (!json.is_object()) {
        problems.push_back("the catalogue is not a JSON object");
        return db;
    }
    readEffects(json, "sfxUiClips", db.sfxUiClips, problems);
    readEffects(json, "sfxGameClips", db.sfxGameClips, problems);
    readEffects(json, "sfxCharactersClips", db.sfxCharactersClips, problems);
    // Each list is read on its own: a missing one adds a problem and the others still load.
    if (const nlohmann::json* tracks = list(json, "bgmClips", problems)) {
        for (size_t i = 0; i < tracks->size(); ++i) {
            BGMEntry entry;
            entry.idSound = readId((*tracks)[i], "bgmClips", i, problems);
            if (entry.idSound.empty()) continue;
            loadClip((*tracks)[i], entry, AudioClip::LoadMode::Streamed, problems);
            db.bgmClips.push_back(std::move(entry));
        }
    }
    return db;
}

SoundDatabase SoundDatabase::load(std::string_view path) {
    std::vector<std::string> problems;
    SoundDatabase db;
    if (auto json = engine::Resources::loadJson(path))
        db = fromJson(*json, problems);
    else
        problems.push_back("cannot be read");
    for (const auto& p : problems) engine::Log::errorf("Sound Database '{}': {}", path, p);
    return db;
}

// A cache hit ignores `clips`, since one cache serves all three effect lists. Within a list the
// first entry of a name wins. The cache holds copies, so changing a list later does not alter a
// name already found.
const SFXEntry* SoundDatabase::internalFindSfx(const std::string& name, const std::vector<SFXEntry>& clips) {
    if (auto hit = cache.find(name); hit != cache.end())
        return arrived(hit->second, AudioClip::LoadMode::Decompressed);
    for (const auto& entry : clips)
        if (entry.idSound == name)
            return arrived(cache.emplace(name, entry).first->second, AudioClip::LoadMode::Decompressed);
    return nullptr;
}

// The order of the lists decides which entry a shared name gets on its first lookup; after that
// the cache answers in the first call.
const SFXEntry* SoundDatabase::findSFX(const std::string& name) {
    if (const SFXEntry* e = internalFindSfx(name, sfxUiClips)) return e;
    if (const SFXEntry* e = internalFindSfx(name, sfxGameClips)) return e;
    return internalFindSfx(name, sfxCharactersClips);
}

const BGMEntry* SoundDatabase::findBGM(const std::string& name) {
    // Tracks have their own cache, so an effect and a track may share a name.
    if (auto hit = bgmCache.find(name); hit != bgmCache.end())
        return arrived(hit->second, AudioClip::LoadMode::Streamed);
    for (const auto& entry : bgmClips)
        if (entry.idSound == name)
            return arrived(bgmCache.emplace(name, entry).first->second, AudioClip::LoadMode::Streamed);
    return nullptr;
}

}  // namespace ferlow
