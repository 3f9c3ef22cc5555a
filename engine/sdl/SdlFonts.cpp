/*
 * Opens fonts on demand, caches them by size and style, and measures text with them. The
 * constructor starts SDL_ttf and sets ready_, on which font() depends; textWidth() and
 * lineHeight() go through font() and have fallbacks for a null result. install() hands the one
 * instance to the layout code.
 */
#include "engine/sdl/SdlFonts.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/resources/Resources.hpp"

namespace engine {

namespace {
const char* const kFiles[4] = {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf", "Fonts/DejaVuSans-Oblique.ttf",
                               "Fonts/DejaVuSans-BoldOblique.ttf"};
}

SdlFonts& SdlFonts::instance() {
    static SdlFonts fonts;
    return fonts;
}

SdlFonts::SdlFonts() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::error(std::string("Text disabled: TTF_Init failed: ") + TTF_GetError());
        return;
    }
    // Only the regular face is required, because fileFor() falls back to it for the other three.
    ready_ = Resources::resolve(kFiles[0]).has_value();
    if (!ready_) Log::error(std::string("Text disabled: font not found: ") + kFiles[0]);
}

SdlFonts::~SdlFonts() {
    // Fonts must be closed before TTF_Quit. Null entries stand for sizes that failed to open.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

bool SdlFonts::install() {
    SdlFonts& f = instance();
    if (!f.ready_) return false;
    // A shared_ptr that does not own the singleton.
    Fonts::setMetrics(std::shared_ptr<FontMetrics>(std::shared_ptr<void>(), &f));
    return true;
}

std::string SdlFonts::fileFor(int style) const {
    // The two low bits pick the file: 1 is bold, 2 oblique, 3 both. Higher bits are ignored, so 5
    // also means bold.
    int i = std::clamp(style & 3, 0, 3);
    auto p = Resources::resolve(kFiles[i]);
    if (!p) p = Resources::resolve(kFiles[0]);
    return p ? p->string() : std::string();
}

TTF_Font* SdlFonts::font(int pixelSize, int style) {
    if (!ready_) return nullptr;
    // Clamped before the key is made, so requests for 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, style & 3);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fileFor(style).c_str(), pixelSize);
    if (!f) Log::error(std::string("Font not opened: ") + TTF_GetError());
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failure is stored as null too, so the file is not tried again and the error is logged once
    // per key.
    fonts_[key] = f;
    return f;
}

float SdlFonts::textWidth(std::string_view utf8, int pixelSize, int style) {
    TTF_Font* f = font(pixelSize, style);
    if (!f || utf8.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string s(utf8);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

float SdlFonts::lineHeight(int pixelSize, int style) {
    TTF_Font* f = font(pixelSize, style);
    // An estimate that keeps layout going without a font: 20 pixels give a line of about 23.4.
    if (!f) return pixelSize * 1.17f;
    return static_cast<float>(TTF_FontLineSkip(f));
}

}  // namespace engine
