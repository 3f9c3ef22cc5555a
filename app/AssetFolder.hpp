#pragma once
// The asset folder as the game finds it at start. A missing or half-copied folder must stop the
// game with a message that names the folder, never open a blank window.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ferlow {

// What the folder lacks of the files every run reads ("Catalog.json", "Levels/", ...); empty when
// it is complete.
std::vector<std::string> missingAssets(const std::filesystem::path& root);

// The message for a folder that is missing or incomplete, or nothing when it is fine.
std::optional<std::string> assetFolderProblem(const std::filesystem::path& root);

// The catalogue's language codes ("it", "en", "fr"), read from the asset folder.
std::vector<std::string> catalogueLanguages();

// The warning for a --lang code the catalogue does not have, naming the ones it has; nothing
// for a known code.
std::optional<std::string> languageProblem(const std::string& code,
                                           const std::vector<std::string>& languages);

}  // namespace ferlow
