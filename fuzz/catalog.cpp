// The catalogue reader must take any bytes without crashing, and whatever it accepts must survive
// every later step: normalisation, the consistency rules, tables with and without a country,
// the language options, and a round trip through its own JSON text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.hpp"
#include "game/localization/Catalog.hpp"
#include "game/localization/Utils.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto catalog = ferlow::localization::Utils::LoadCatalogFromText(text);
    if (!catalog) return 0;
    (void)catalog->CheckConsistency();
    (void)catalog->GetValues(catalog->DefaultLanguage());
    (void)catalog->GetValues("en", "US");
    (void)catalog->GetLanguageOrientations();
    const std::string written = catalog->ToString();
    auto again = ferlow::localization::Utils::LoadCatalogFromText(written);
    // Our own text must read back, and a normalised catalogue normalises to itself.
    if (!again || again->ToString() != written) std::abort();
    return 0;
}
