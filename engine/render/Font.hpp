#pragma once
// Text measurement for layout. The renderer installs metrics from the committed font
// (GlyphFonts, FreeType); without it an estimate is used, so layout code runs anywhere.
#include <memory>
#include <string_view>

namespace engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Advance width of a UTF-8 string at a pixel size and FontStyle bits.
    virtual float textWidth(std::string_view utf8, int pixelSize, int style) = 0;
    // Distance between baselines of consecutive lines.
    virtual float lineHeight(int pixelSize, int style) = 0;
};

class Fonts {
public:
    static void setMetrics(std::shared_ptr<FontMetrics> metrics);
    static FontMetrics& metrics();
    // True once real font metrics are installed.
    static bool hasRealMetrics();
};

}  // namespace engine
