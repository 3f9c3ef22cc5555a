#pragma once
// Resource paths of the localization package.
#include <string_view>

namespace ferlow {

struct FilePath {
    // The catalogue is the text resource "Catalog" (assets/Catalog.json).
    static constexpr std::string_view Catalog = "Catalog";
};

}  // namespace ferlow
