/*
 * Turns the state of the asset folder and of the language catalogue into messages for the player.
 * missingAssets walks one table of required files and folders, and assetFolderProblem wraps its
 * result in a sentence, with nullopt meaning that nothing is lacking. catalogueLanguages loads the
 * catalogue through the engine's Resources, and the list it returns is what languageProblem
 * compares a code with.
 */
#include "app/AssetFolder.hpp"

#include <algorithm>

#include "engine/resources/Resources.hpp"
#include "game/localization/Catalog.hpp"

namespace ferlow {

namespace {

// A folder counts as present when it holds at least one file of the kind the game reads there.
struct Needed {
    const char* path;
    const char* extension;  // null: a single file
};
constexpr Needed kNeeded[] = {
    {"Catalog.json", nullptr},
    {"Sound Database.json", nullptr},
    {"settings.json", nullptr},
    {"Levels", ".lvl"},
    {"Fonts", ".ttf"},
    {"Sounds", ".ogg"},
    {"UI", ".png"},
};

// The error_code overloads keep an absent or unreadable folder from throwing: an error ends the
// loop and the answer is false. The search goes into subfolders and stops at the first match.
// Extensions are compared exactly, so "a.OGG" does not count as ".ogg".
bool holdsFileOfKind(const std::filesystem::path& dir, const char* extension) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == extension && it->is_regular_file(ec)) return true;
    return false;
}

}  // namespace

std::vector<std::string> missingAssets(const std::filesystem::path& root) {
    std::vector<std::string> missing;
    std::error_code ec;
    for (const Needed& n : kNeeded) {
        const std::filesystem::path p = root / n.path;
        const bool present = n.extension
                                 ? std::filesystem::is_directory(p, ec) && holdsFileOfKind(p, n.extension)
                                 : std::filesystem::is_regular_file(p, ec);
        // An empty Levels folder is reported as "Levels/"; the slash tells it apart from a single
        // file such as "settings.json".
        if (!present) missing.push_back(n.extension ? std::string(n.path) + "/" : std::string(n.path));
    }
    return missing;
}

std::optional<std::string> assetFolderProblem(const std::filesystem::path& root) {
    const std::string hint = " Reinstall the game, or name the folder with --asset-dir DIR.";
    // Tested first because is_directory would also reject an empty path, and the message would
    // then name a folder ''.
    if (root.empty())
        return "the game's assets were not found beside the program (no share/ferlow folder)." + hint;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return "the asset folder '" + root.string() + "' does not exist." + hint;
    std::vector<std::string> missing = missingAssets(root);
    if (missing.empty()) return std::nullopt;
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    return "the asset folder '" + root.string() + "' is incomplete: " + list + " missing." + hint;
}

std::vector<std::string> catalogueLanguages() {
    auto text = engine::Resources::loadText("Catalog");
    if (!text) return {};
    CatalogParseResult parsed = Catalog::Parse(*text);
    if (!parsed.catalog) return {};
    std::vector<std::string> codes = parsed.catalog->SupportedLanguages();
    // Lower case lets a catalogue code such as "EN" match --lang en, since languageProblem
    // compares exactly. The lambda takes unsigned char because tolower is undefined for negative
    // characters.
    for (std::string& c : codes)
        std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return codes;
}

std::optional<std::string> languageProblem(const std::string& code,
                                           const std::vector<std::string>& languages) {
    if (std::find(languages.begin(), languages.end(), code) != languages.end()) return std::nullopt;
    std::string list;
    for (const std::string& l : languages) list += (list.empty() ? "" : ", ") + l;
    return "the game has no language '" + code + "'; its languages are " + list +
           ". Starting in the saved or the system language.";
}

}  // namespace ferlow
