// Catalogue load plus table build: the work done at start-up and at every change of language.
// Once for the shipped catalogue (read from the assets), once for a generated catalogue of
// 10,000 keys in three languages, and the pieces of the latter on their own.
#include <benchmark/benchmark.h>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"
#include "game/localization/Catalog.hpp"
#include "game/localization/Service.hpp"
#include "game/localization/Utils.hpp"

#include <string>

namespace {

using ferlow::localization::Utils;

// Measures reading the text catalogue and building one language's table from it, first on the
// shipped assets and then on a generated JSON text held in memory. The combined benchmarks repeat
// both steps in every iteration, while the parse and table benchmarks time one step each, so a
// slower total can be traced to its half. Two more go through the Service singleton, which they
// create before the timed loop and destroy after it, so neither counts.
void useShippedAssets() {
    engine::Log::setEnabled(false);
    engine::Resources::setRoot(std::string(FERLOW_SOURCE_DIR) + "/assets");
}

// A catalogue shaped like ours: every key in Italian, English and French, a country variant on
// one key in ten, sentences of a typical length.
const std::string& generatedCatalog() {
    // The text is made on the first call and kept for the rest of the process. Callers fetch it
    // before their timed loop, so building the string is not measured.
    static const std::string text = [] {
        std::string out =
            R"({"defaultLanguage":"it","supportedLanguages":["it","en","fr"],"languageOptions":[)"
            R"({"language":"it","isRightToLeft":false},{"language":"en","isRightToLeft":false},)"
            R"({"language":"fr","isRightToLeft":false}],"languageOrientations":[],"entries":[)";
        for (int i = 0; i < 10000; ++i) {
            const std::string n = std::to_string(i);
            // The comma goes before each entry but the first, since JSON allows none after the
            // last.
            if (i) out += ',';
            out += R"({"textKey":"screen_text_)" + n + R"(","localizations":[)";
            out += R"({"language":"it","defaultValue":"Testo numero )" + n +
                   R"( per provare quanto tempo serve a leggere il catalogo.","variants":[]},)";
            out += R"({"language":"en","defaultValue":"Text number )" + n +
                   R"( to find out how long reading the catalogue takes.","variants":)" +
                   (i % 10 == 0 ? R"([{"country":"us","value":"A variant for the United States."}])" : "[]") +
                   "},";
            // French is the last language, so this piece also closes the list of localizations and
            // the entry. The final "]}" after the loop closes the entries and the whole document.
            out += R"({"language":"fr","defaultValue":"Texte numéro )" + n +
                   R"( pour mesurer le temps de lecture du catalogue.","variants":[]}]})";
        }
        return out + "]}";
    }();
    return text;
}

void BM_ShippedCatalogLoadAndTable(benchmark::State& state) {
    useShippedAssets();
    for (auto _ : state) {
        auto catalog = Utils::LoadCatalog();
        auto table = catalog->GetValues("it");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_ShippedCatalogLoadAndTable)->Unit(benchmark::kMicrosecond);

void BM_ShippedCatalogChangeLanguage(benchmark::State& state) {
    useShippedAssets();
    // Any service left in the process is dropped first, so that the run starts from a new one in
    // Italian.
    ferlow::Service::DestroyInstance();
    ferlow::Service* service = ferlow::Service::CreateInstance("it");
    int i = 0;
    // The counter goes up before the test, so the calls run en, fr, en, fr. The service starts in
    // Italian, so even the first call asks for another language, and no call repeats the one
    // before.
    for (auto _ : state) service->ChangeLanguage(++i % 2 ? "en" : "fr");
    ferlow::Service::DestroyInstance();
}
BENCHMARK(BM_ShippedCatalogChangeLanguage)->Unit(benchmark::kMicrosecond);

void BM_Generated10kLoadAndTable(benchmark::State& state) {
    engine::Log::setEnabled(false);
    const std::string& text = generatedCatalog();
    for (auto _ : state) {
        auto catalog = Utils::LoadCatalogFromText(text);
        // English is the language with country variants, 1,000 of them in the text, so this table
        // is asked for with a country too.
        auto table = catalog->GetValues("en", "US");
        benchmark::DoNotOptimize(table);
    }
    // Iterations times text size lets the library report bytes per second. The table's cost is
    // inside that figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Generated10kLoadAndTable)->Unit(benchmark::kMillisecond);

void BM_Generated10kParseOnly(benchmark::State& state) {
    engine::Log::setEnabled(false);
    const std::string& text = generatedCatalog();
    for (auto _ : state) benchmark::DoNotOptimize(Utils::LoadCatalogFromText(text));
}
BENCHMARK(BM_Generated10kParseOnly)->Unit(benchmark::kMillisecond);

void BM_Generated10kTableOnly(benchmark::State& state) {
    engine::Log::setEnabled(false);
    // Parsed once outside the loop, so the iterations time GetValues alone. The French entries
    // have no variants.
    const auto catalog = Utils::LoadCatalogFromText(generatedCatalog());
    for (auto _ : state) benchmark::DoNotOptimize(catalog->GetValues("fr"));
}
BENCHMARK(BM_Generated10kTableOnly)->Unit(benchmark::kMillisecond);

void BM_GetText(benchmark::State& state) {
    useShippedAssets();
    ferlow::Service::DestroyInstance();
    ferlow::Service* service = ferlow::Service::CreateInstance("it");
    for (auto _ : state) benchmark::DoNotOptimize(service->GetText("nickname_error_connection_retry"));
    ferlow::Service::DestroyInstance();
}
// No unit is set, so the library's default of nanoseconds applies, which suits a single lookup.
BENCHMARK(BM_GetText);

}  // namespace
