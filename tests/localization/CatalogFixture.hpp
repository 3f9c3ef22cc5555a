/*
 * Gives each test its own temporary asset folder with a small catalogue in it and points the
 * engine's resource root there for as long as the test runs. Derived fixtures add pictures or
 * sounds with the same file-writing helper, and tests overwrite or remove the catalogue to see how
 * the service copes. The resource root is global state, so set-up remembers the old value and
 * tear-down puts it back after destroying the service.
 */
#pragma once
// A throw-away asset root holding a catalogue of our own, so service and localizer tests do not
// depend on the shipped texts. The previous asset root comes back when the fixture ends, and any
// service created meanwhile is destroyed.
#include <gtest/gtest.h>

#include "TempFolder.hpp"
#include "engine/resources/Resources.hpp"
#include "game/localization/Service.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace loctest {

// Italian by default; Arabic is written right to left; Spanish is supported but has no options.
inline const char* kCatalog = R"({
  "defaultLanguage": "IT",
  "supportedLanguages": ["it", "en", "fr", "ar", "es"],
  "languageOptions": [
    {"language": "it", "isRightToLeft": false},
    {"language": "en", "isRightToLeft": false},
    {"language": "fr", "isRightToLeft": false},
    {"language": "ar", "isRightToLeft": true}
  ],
  "languageOrientations": [],
  "entries": [
    {"textKey": "hello", "localizations": [
      {"language": "it", "defaultValue": "Ciao", "variants": []},
      {"language": "en", "defaultValue": "Hello", "variants": []},
      {"language": "fr", "defaultValue": "Bonjour", "variants": []},
      {"language": "ar", "defaultValue": "مرحبا", "variants": []},
      {"language": "es", "defaultValue": "Hola", "variants": []}]},
    {"textKey": "colour", "localizations": [
      {"language": "it", "defaultValue": "Colore", "variants": []},
      {"language": "EN", "defaultValue": "Colour", "variants": [{"country": "us", "value": "Color"}]},
      {"language": "fr", "defaultValue": "Couleur", "variants": []}]},
    {"textKey": "only_it_en", "localizations": [
      {"language": "it", "defaultValue": "Più", "variants": []},
      {"language": "en", "defaultValue": "More", "variants": []}]},
    {"textKey": "picture", "localizations": [
      {"language": "it", "defaultValue": "Pictures/flag_it", "variants": []},
      {"language": "en", "defaultValue": "Pictures/flag_en", "variants": []},
      {"language": "fr", "defaultValue": "Pictures/missing_fr", "variants": []}]},
    {"textKey": "voice", "localizations": [
      {"language": "it", "defaultValue": "Voices/voice_it", "variants": []},
      {"language": "en", "defaultValue": "Voices/voice_en", "variants": []},
      {"language": "fr", "defaultValue": "Voices/missing_fr", "variants": []}]}
  ]
})";

class CatalogRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion: GoogleTest still runs TearDown when SetUp fails, and
        // TearDown needs a real value to restore.
        previousRoot_ = engine::Resources::root();
        ASSERT_FALSE(root_.empty());
        writeCatalog(kCatalog);
        engine::Resources::setRoot(root_);
    }
    void TearDown() override {
        // The service goes first, while the root it was created under is still in place.
        ferlow::Service::DestroyInstance();
        engine::Resources::setRoot(previousRoot_);
    }
    void writeCatalog(const std::string& text) { writeFile("Catalog.json", text); }
    void removeCatalog() { std::filesystem::remove(root_ / "Catalog.json"); }
    void writeFile(const std::string& relative, const std::string& bytes) {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the caller goes on. Binary mode keeps picture and sound bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path previousRoot_;
    ferlow::testing::TempFolder folder_{"ferlow-loc"};
    // Members are initialised in declaration order, so folder_ must stay above root_, which takes
    // its path from it.
    std::filesystem::path root_ = folder_.path();
};

}  // namespace loctest
