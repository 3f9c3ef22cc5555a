#pragma once
// The committed type (assets/Fonts: Nunito regular, bold, italic and bold italic for body text;
// Fredoka semibold and bold for display text) through FreeType. Glyphs are rasterised once per
// pixel size and style into one shared atlas of coverage values that the renderer keeps as a
// texture; the same glyphs give the metrics for text layout once installed.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Font.hpp"

namespace engine {

struct Glyph {
    float advance = 0;
    int left = 0, top = 0;  // bitmap offset from the pen position on the baseline (top: up)
    int width = 0, height = 0;
    int atlasX = 0, atlasY = 0;
};

class GlyphFonts : public FontMetrics {
public:
    // The atlas is this wide and at most this high; it starts a few shelves high and doubles in
    // height as glyphs come (a menu needs a fraction of what a whole run may).
    static constexpr int kAtlasSize = 1024;

    static GlyphFonts& instance();
    // Makes these the metrics for layout (idempotent). False when the font files are missing.
    static bool install();

    float textWidth(std::string_view utf8, int pixelSize, int style) override;
    float lineHeight(int pixelSize, int style) override;
    float ascent(int pixelSize, int style);
    // Whether the face of that style has a glyph of its own for the code point.
    bool covers(std::uint32_t codepoint, int style);

    // Calls place(glyph, x) for each glyph of the text, x being the pen position from the
    // start of the run. Every glyph of one run is in the atlas at once (it may be rebuilt
    // between two runs, never during one).
    template <class F>
    void layout(std::string_view utf8, int pixelSize, int style, F&& place) {
        layoutWith(
            utf8, pixelSize, style,
            [](void* p, const Glyph& g, float x) { (*static_cast<std::remove_reference_t<F>*>(p))(g, x); },
            &place);
    }

    // Coverage bytes, kAtlasSize × atlasHeight(); version() changes whenever they do. A glyph
    // keeps its place when the atlas grows.
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    int atlasHeight() const { return atlasHeight_; }
    std::uint64_t version() const { return version_; }
    // How often the atlas was emptied to make room; glyphs placed before that are gone.
    std::uint64_t resets() const { return resets_; }

    ~GlyphFonts() override;
    GlyphFonts(const GlyphFonts&) = delete;
    GlyphFonts& operator=(const GlyphFonts&) = delete;

private:
    GlyphFonts();
    struct Face;
    Face* face(int pixelSize, int style);
    const Glyph* glyph(Face& f, std::uint32_t codepoint, int pixelSize, int style);
    void layoutWith(std::string_view utf8, int pixelSize, int style, void (*fn)(void*, const Glyph&, float),
                    void* ctx);
    bool place(int w, int h, int& x, int& y);
    void resetAtlas();

    bool ready_ = false;
    void* library_ = nullptr;   // FT_Library
    std::vector<void*> faces_;  // FT_Face per style
    std::map<std::pair<int, int>, Face*> sizes_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int atlasHeight_ = kAtlasSize / 8;
    std::uint64_t version_ = 1, resets_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace engine
