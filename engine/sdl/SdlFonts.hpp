#pragma once
// The committed font family (assets/Fonts: DejaVu Sans regular, bold, oblique, bold oblique)
// opened through SDL_ttf, one TTF_Font per pixel size and style. It also serves as the font
// metrics for text layout once installed.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "engine/render/Font.hpp"

namespace engine {

class SdlFonts : public FontMetrics {
public:
    static SdlFonts& instance();
    // Makes these the metrics for layout (idempotent). False when the font files are missing.
    static bool install();

    TTF_Font* font(int pixelSize, int style);
    float textWidth(std::string_view utf8, int pixelSize, int style) override;
    float lineHeight(int pixelSize, int style) override;

    ~SdlFonts() override;

private:
    SdlFonts();
    std::string fileFor(int style) const;
    bool ready_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace engine
