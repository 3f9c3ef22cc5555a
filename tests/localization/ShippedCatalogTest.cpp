// The catalogue we ship: it passes every consistency rule, covers the three languages, and has a
// text in every language for every key that the game looks up, whether the key is named by our
// screens, written in the code, held by an info resource or spoken in a dialogue script.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/GlyphFonts.hpp"
#include "engine/resources/Resources.hpp"
#include "game/localization/Catalog.hpp"
#include "game/localization/Utils.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ferlow::Catalog;
using ferlow::localization::Utils;

fs::path sourceDir() {
    const char* dir = std::getenv("FERLOW_SOURCE_DIR");
    // Run outside CTest, the tree is found from this file's own path.
    return dir ? fs::path(dir) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

fs::path assetDir() {
    return sourceDir() / "assets";
}

const Catalog& shipped() {
    static const Catalog catalog = [] {
        std::ifstream in(assetDir() / "Catalog.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto loaded = Utils::LoadCatalogFromText(text.str());
        return loaded ? std::move(*loaded) : Catalog();
    }();
    return catalog;
}

const std::vector<std::string> kLanguages = {"it", "en", "fr"};

// Keys that the game's screens look up by name.
const std::vector<std::string> kNamedKeys = {
    // main menu: world titles, the locked page, legal links and contact
    "biometano", "efficienza", "coming_soon", "terms_conditions", "legal_notes", "contact_us",
    // level map
    "level_locked", "locked_level", "congratulation",
    // level screen and result screen
    "restart_popup", "level_name_biometano", "level_name_efficienza", "level_special", "eval_bene",
    "eval_ottimo", "eval_eccellente", "eval_fantastico",
    // nickname registration
    "nickname_subtitle", "nickname_error_alpha", "nickname_error_network_retry",
    "nickname_error_connection_retry", "nickname_error_not_admitted", "confirm_popup", "player_found",
    "nickname_skip",
    // rankings and the dialogue stage
    "locked_leaderboard_nickname", "tutorial_classifica_image"};

// Keys whose values are resource paths of pictures rather than texts.
const std::vector<std::string> kPictureKeys = {"eval_bene", "eval_ottimo", "eval_eccellente",
                                               "eval_fantastico", "tutorial_classifica_image"};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string literal that starts at text[i] (after blanks), or nothing.
std::optional<std::string> literalAt(const std::string& text, size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
    const char quote = text[i];
    const size_t end = text.find(quote, i + 1);
    if (end == std::string::npos) return std::nullopt;
    std::string literal = text.substr(i + 1, end - i - 1);
    if (literal.find('\\') != std::string::npos || literal.find('\n') != std::string::npos)
        return std::nullopt;
    return literal;
}

// Every literal key after one of the markers, with the file it was found in.
void scan(const fs::path& file, const std::vector<std::string>& markers,
          std::map<std::string, std::string>& keys) {
    const std::string text = readFile(file);
    for (const auto& marker : markers) {
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
            size_t i = at + marker.size();
            if (marker == "Say(") {
                // Say(actor, key): skip the actor's literal and the comma.
                auto actor = literalAt(text, i);
                if (!actor) continue;
                i = text.find(',', text.find(*actor, i) + actor->size());
                if (i == std::string::npos) continue;
                ++i;
            }
            if (auto key = literalAt(text, i); key && !key->empty())
                keys.emplace(*key, file.lexically_relative(sourceDir()).string());
        }
    }
}

std::map<std::string, std::string> keysLookedUpByTheCode() {
    std::map<std::string, std::string> keys;
    // Screens that wrap the look-up in a helper call it localized(key).
    const std::vector<std::string> codeMarkers = {"GetText(",
                                                  "FindText(",
                                                  "localized(",
                                                  "Localized(",
                                                  "UpdateLocalization(",
                                                  "localizationKey =",
                                                  "SECTION_BIOMETANO =",
                                                  "SECTION_EFFICIENZA_ENERGETICA =",
                                                  "SECTION_LOCKED =",
                                                  "eval_bene =",
                                                  "eval_ottimo =",
                                                  "eval_eccellente =",
                                                  "eval_fantastico ="};
    for (const char* folder : {"game", "app"}) {
        if (!fs::exists(sourceDir() / folder)) continue;
        for (const auto& f : fs::recursive_directory_iterator(sourceDir() / folder)) {
            const auto ext = f.path().extension();
            if (f.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) scan(f.path(), codeMarkers, keys);
        }
    }
    // Dialogue scripts speak their lines through Say(actor, key).
    for (const auto& f : fs::recursive_directory_iterator(assetDir())) {
        const auto ext = f.path().extension();
        const bool script = ext == ".js" || ext == ".txt" || ext.empty();
        if (f.is_regular_file() && script && f.path().parent_path().filename() != "Infos")
            scan(f.path(), {"Say("}, keys);
    }
    return keys;
}

std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex placeholder(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        out.insert(it->str());
    return out;
}

TEST(ShippedCatalog, PassesEveryConsistencyRule) {
    ASSERT_FALSE(shipped().Entries().empty());
    for (const auto& message : shipped().CheckConsistency()) ADD_FAILURE() << message;
}

TEST(ShippedCatalog, ItalianByDefaultWithThreeLanguages) {
    EXPECT_EQ(shipped().DefaultLanguage(), "it");
    EXPECT_EQ(shipped().SupportedLanguages(), kLanguages);
    for (const auto& language : kLanguages) {
        const auto* options = shipped().GetLanguageOptions(language);
        ASSERT_NE(options, nullptr) << language;
        EXPECT_FALSE(options->IsRightToLeft()) << language;
    }
}

TEST(ShippedCatalog, EveryKeyTheGameLooksUpHasATextInEveryLanguage) {
    std::map<std::string, std::string> keys = keysLookedUpByTheCode();
    for (const auto& key : kNamedKeys) keys.emplace(key, "the screens");
    // Each info resource holds a key as its whole content.
    for (const char* world : {"biometano", "efficienza"}) {
        for (int i = 1; i <= 12; ++i) {
            const std::string name = std::string("info_") + world + "_" + std::to_string(i);
            const auto path = assetDir() / "Infos" / (name + ".txt");
            ASSERT_TRUE(fs::exists(path)) << path;
            keys.emplace(readFile(path), "Infos/" + name);
        }
    }
    for (const auto& language : kLanguages) {
        const auto table = shipped().GetValues(language);
        for (const auto& [key, where] : keys) {
            auto it = table.find(key);
            EXPECT_TRUE(it != table.end() && !it->second.empty())
                << "key \"" << key << "\" (looked up in " << where << ") has no " << language << " text";
        }
    }
}

// The other way round: a key nothing looks up is a text nobody reads, and a translator's work
// for nothing. A key counts as used where the code or a script writes it as a literal, where an
// info resource holds it, where a screen names it, or where the code puts it together from two
// such literals.
TEST(ShippedCatalog, EveryKeyIsUsedSomewhere) {
    std::set<std::string> literals(kNamedKeys.begin(), kNamedKeys.end());
    static const std::regex literal(R"re(["']([A-Za-z0-9_]+)["'])re");
    auto collect = [&](const fs::path& root, const std::set<std::string>& extensions) {
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            if (!f.is_regular_file() || !extensions.contains(f.path().extension().string())) continue;
            const std::string text = readFile(f.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
                 it != std::sregex_iterator(); ++it)
                literals.insert((*it)[1].str());
        }
    };
    for (const char* folder : {"game", "app"}) collect(sourceDir() / folder, {".cpp", ".hpp"});
    collect(assetDir(), {".js"});
    for (const auto& f : fs::directory_iterator(assetDir() / "Infos")) literals.insert(readFile(f.path()));
    // A key made of a literal prefix and another literal ("actor_name_" and an actor's name).
    auto composed = [&](const std::string& key) {
        for (const std::string& prefix : literals)
            if (prefix.ends_with('_') && key.starts_with(prefix) &&
                literals.contains(key.substr(prefix.size())))
                return true;
        return false;
    };
    for (const auto& entry : shipped().Entries())
        EXPECT_TRUE(literals.contains(entry.TextKey()) || composed(entry.TextKey()))
            << "key \"" << entry.TextKey() << "\" is never used";
}

TEST(ShippedCatalog, InfoResourcesNameTheirOwnKey) {
    // The resource's whole content is the key: a stray line end would make it another key.
    for (const char* world : {"biometano", "efficienza"}) {
        for (int i = 1; i <= 12; ++i) {
            const std::string name = std::string("info_") + world + "_" + std::to_string(i);
            EXPECT_EQ(engine::Resources::loadText("Infos/" + name).value_or("<missing>"), name);
        }
    }
}

TEST(ShippedCatalog, TranslationsKeepTheirPlaceholdersAndPicturesExist) {
    for (const auto& entry : shipped().Entries()) {
        const auto& localizations = entry.Localizations();
        ASSERT_FALSE(localizations.empty());
        const auto expected = placeholders(localizations[0].DefaultValue());
        for (const auto& l : localizations) {
            EXPECT_EQ(placeholders(l.DefaultValue()), expected) << entry.TextKey() << " in " << l.Language();
            EXPECT_EQ(l.DefaultValue().find("  "), std::string::npos)
                << entry.TextKey() << " in " << l.Language();
        }
    }
    for (const char* format : {"locked_level", "player_found"}) {
        for (const auto& language : kLanguages)
            EXPECT_EQ(placeholders(shipped().GetValues(language).at(format)), std::set<std::string>{"{0}"})
                << format;
    }
    for (const auto& key : kPictureKeys) {
        for (const auto& language : kLanguages) {
            const std::string path = shipped().GetValues(language).at(key);
            EXPECT_TRUE(std::regex_match(path, std::regex(R"([A-Za-z0-9_]+(/[A-Za-z0-9_]+)+)")))
                << key << ": " << path;
            EXPECT_TRUE(engine::Resources::resolve(path).has_value()) << key << " names no picture: " << path;
        }
    }
}

// French sets a no-break space before ! ? : and ; so that a line never starts with one.
TEST(ShippedCatalog, FrenchHighPunctuationKeepsToItsWord) {
    for (const auto& entry : shipped().Entries())
        for (const auto& l : entry.Localizations()) {
            if (l.Language() != "fr") continue;
            const std::string& text = l.DefaultValue();
            for (size_t i = 1; i < text.size(); ++i)
                if (std::string_view("!?:;").find(text[i]) != std::string_view::npos) {
                    EXPECT_NE(text[i - 1], ' ')
                        << entry.TextKey() << ": a plain space before '" << text[i] << "'";
                }
        }
}

// Both faces have a glyph of their own for every character of every text: nothing falls back to
// a box or to another face.
TEST(ShippedCatalog, TheBodyAndDisplayFacesCoverEveryCharacter) {
    ASSERT_TRUE(engine::GlyphFonts::install());
    auto& fonts = engine::GlyphFonts::instance();
    std::set<std::uint32_t> missing[2];
    for (const auto& entry : shipped().Entries())
        for (const auto& l : entry.Localizations()) {
            const std::string& text = l.DefaultValue();
            for (size_t i = 0; i < text.size();) {
                const auto c = static_cast<unsigned char>(text[i]);
                const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                std::uint32_t cp = length == 1 ? c : c & (0x7F >> length);
                for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
                i += static_cast<size_t>(length);
                if (cp < 0x20) continue;
                if (!fonts.covers(cp, engine::FontRegular)) missing[0].insert(cp);
                if (!fonts.covers(cp, engine::FontDisplay)) missing[1].insert(cp);
            }
        }
    for (int face = 0; face < 2; ++face)
        for (std::uint32_t cp : missing[face])
            ADD_FAILURE() << (face == 0 ? "body" : "display") << " face has no U+" << std::hex << cp;
}

}  // namespace
