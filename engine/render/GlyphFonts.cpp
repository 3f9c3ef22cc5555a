/*
 * Turns UTF-8 text into glyphs with pen positions, rasterised by FreeType into one shared coverage
 * atlas. layoutWith walks a run twice: first to decode it and load its glyphs through glyph(),
 * which packs new bitmaps with place(), then to apply kerning and pass each glyph to the callback.
 * Measuring takes the same path, so textWidth can also fill or empty the atlas. Nothing here
 * locks, so calls must not overlap between threads.
 */
#include "engine/render/GlyphFonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/resources/Resources.hpp"

namespace engine {

namespace {
// One file per FontStyle combination. The display face has no italic: an italic display run
// takes the upright display face (see faceIndex).
const char* const kFiles[6] = {"Fonts/Nunito-Regular.ttf",   "Fonts/Nunito-Bold.ttf",
                               "Fonts/Nunito-Italic.ttf",    "Fonts/Nunito-BoldItalic.ttf",
                               "Fonts/Fredoka-SemiBold.ttf", "Fonts/Fredoka-Bold.ttf"};
constexpr int kStyleBits = FontBold | FontItalic | FontDisplay;

// Indexes both kFiles and faces_, so the file order and the style bits must change together. A
// display style drops its italic bit.
size_t faceIndex(int style) {
    return (style & FontDisplay) ? 4u + static_cast<size_t>(style & FontBold)
                                 : static_cast<size_t>(style & 3);
}

// Next code point of a UTF-8 string; malformed bytes read as U+FFFD, one byte at a time.
std::uint32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end counts as malformed: a three-byte lead at size - 2 gives i + 2
    // >= size, hence U+FFFD.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // The mask strips the length bits from the lead byte. For E2 82 AC it leaves 2, and the loop
    // makes 0x82, then 0x20AC.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = b(i + static_cast<size_t>(k));
        // Only the lead byte is skipped, so a plain letter that interrupts a sequence is still
        // read on the next call.
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}
}  // namespace

// One pixel size of a font. Several can share an FT_Face, which has a single active size, so
// activate `size` before loading glyphs or kerning.
struct GlyphFonts::Face {
    FT_Face face;
    FT_Size size;
};

GlyphFonts& GlyphFonts::instance() {
    static GlyphFonts fonts;
    return fonts;
}

GlyphFonts::GlyphFonts() : atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize / 8, 0) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::error("Text disabled: FreeType did not start");
        return;
    }
    library_ = lib;
    for (const char* file : kFiles) {
        FT_Face f = nullptr;
        auto path = Resources::resolve(file);
        if (!path || FT_New_Face(lib, path->string().c_str(), 0, &f) != 0) {
            // A missing variant falls back to the regular face.
            if (faces_.empty()) {
                Log::error(std::string("Text disabled: font not found: ") + file);
                return;
            }
            // The null entry keeps faces_ in step with kFiles; face() and covers() use faces_[0]
            // in its place.
            f = nullptr;
        }
        faces_.push_back(f);
    }
    ready_ = true;
}

// FT_Done_Face also frees the sizes made on that face, so only the wrappers are deleted here. The
// library must go last.
GlyphFonts::~GlyphFonts() {
    for (auto& [k, f] : sizes_) delete f;
    for (void* f : faces_)
        if (f) FT_Done_Face(static_cast<FT_Face>(f));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool GlyphFonts::install() {
    GlyphFonts& f = instance();
    if (!f.ready_) return false;
    // A shared_ptr that does not own the singleton.
    Fonts::setMetrics(std::shared_ptr<FontMetrics>(std::shared_ptr<void>(), &f));
    return true;
}

GlyphFonts::Face* GlyphFonts::face(int pixelSize, int style) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    style &= kStyleBits;
    auto key = std::make_pair(pixelSize, style);
    auto it = sizes_.find(key);
    if (it != sizes_.end()) return it->second;
    const size_t index = faceIndex(style);
    FT_Face f = static_cast<FT_Face>(faces_[index] ? faces_[index] : faces_[0]);
    FT_Size size = nullptr;
    if (FT_New_Size(f, &size) != 0) return nullptr;
    // FT_New_Size does not activate the new size, and FT_Set_Pixel_Sizes changes the active one;
    // without this call another entry's size would be overwritten.
    FT_Activate_Size(size);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    return sizes_[key] = new Face{f, size};
}

void GlyphFonts::resetAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), std::uint8_t{0});
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++version_;
    ++resets_;
}

// Fills shelves from left to right, with one spare pixel right of and below each glyph. At shelfX_
// 1020 a glyph 10 wide needs 1031, so it opens a new shelf below the tallest glyph of the current
// one.
bool GlyphFonts::place(int w, int h, int& x, int& y) {
    constexpr int pad = 1;
    if (w + pad > kAtlasSize || h + pad > kAtlasSize) return false;
    if (shelfX_ + w + pad > kAtlasSize) {
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    // Also bounds the doubling below: from 128 the height can reach 256, 512 and 1024, but no
    // further.
    if (shelfY_ + h + pad > kAtlasSize) return false;
    // Taller only: the rows are as wide as ever, so every glyph keeps its place.
    while (shelfY_ + h + pad > atlasHeight_) atlasHeight_ *= 2;
    atlas_.resize(static_cast<size_t>(kAtlasSize) * static_cast<size_t>(atlasHeight_), 0);
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + pad;
    shelfH_ = std::max(shelfH_, h + pad);
    return true;
}

const Glyph* GlyphFonts::glyph(Face& f, std::uint32_t codepoint, int pixelSize, int style) {
    // The fields cannot overlap: the code point has the low 32 bits, a size of up to 512 ends at
    // bit 41, and the style starts at bit 50.
    const std::uint64_t key = (static_cast<std::uint64_t>(style & kStyleBits) << 50) |
                              (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    FT_Activate_Size(f.size);
    if (FT_Load_Char(f.face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
    FT_GlyphSlot slot = f.face->glyph;
    Glyph g;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    if (g.width > 0 && g.height > 0) {
        // Emptying the atlas invalidates every Glyph pointer handed out before. `g` is still a
        // local here, so it survives and is stored afterwards.
        if (!place(g.width, g.height, g.atlasX, g.atlasY)) {
            resetAtlas();
            if (!place(g.width, g.height, g.atlasX, g.atlasY))
                g.width = g.height = 0;  // larger than the atlas
        }
        for (int row = 0; row < g.height; ++row)
            std::memcpy(
                &atlas_[static_cast<size_t>(g.atlasY + row) * kAtlasSize + static_cast<size_t>(g.atlasX)],
                slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch,
                static_cast<size_t>(g.width));
        ++version_;
    }
    // Stays valid while other glyphs are added, since unordered_map does not move its elements;
    // only resetAtlas ends it.
    return &(glyphs_[key] = g);
}

void GlyphFonts::layoutWith(std::string_view utf8, int pixelSize, int style,
                            void (*fn)(void*, const Glyph&, float), void* ctx) {
    Face* f = face(pixelSize, style);
    if (!f || utf8.empty()) return;
    pixelSize = std::clamp(pixelSize, 1, 512);
    style &= kStyleBits;
    // Rasterise first; should the atlas fill up part way, start again on the fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A changed count means glyphs from earlier in this walk may be gone. The second walk
        // loads the missing ones and finds the others in the map.
        const std::uint64_t resets = resets_;
        for (size_t i = 0; i < utf8.size();) glyph(*f, nextCodepoint(utf8, i), pixelSize, style);
        if (resets == resets_) break;
    }
    const bool kerning = FT_HAS_KERNING(f->face);
    float pen = 0;
    FT_UInt previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = nextCodepoint(utf8, i);
        FT_UInt index = FT_Get_Char_Index(f->face, cp);
        // Index 0 is the missing glyph, so no kerning applies on either side of it.
        if (kerning && previous && index) {
            FT_Activate_Size(f->size);
            FT_Vector delta;
            if (FT_Get_Kerning(f->face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                pen += static_cast<float>(delta.x) / 64.0f;
        }
        previous = index;
        const Glyph* g = glyph(*f, cp, pixelSize, style);
        if (!g) continue;
        fn(ctx, *g, pen);
        pen += g->advance;
    }
}

// The end is the last pen position plus that glyph's advance, not the edge of its ink; empty text
// gives 0.
float GlyphFonts::textWidth(std::string_view utf8, int pixelSize, int style) {
    float end = 0;
    layout(utf8, pixelSize, style, [&](const Glyph& g, float x) { end = x + g.advance; });
    return end;
}

float GlyphFonts::lineHeight(int pixelSize, int style) {
    Face* f = face(pixelSize, style);
    if (!f) return static_cast<float>(pixelSize) * 1.17f;
    return static_cast<float>(f->size->metrics.height) / 64.0f;
}

// Needs no pixel size, so nothing is rasterised or added to sizes_.
bool GlyphFonts::covers(std::uint32_t codepoint, int style) {
    if (!ready_) return false;
    const size_t index = faceIndex(style & kStyleBits);
    FT_Face f = static_cast<FT_Face>(faces_[index] ? faces_[index] : faces_[0]);
    return FT_Get_Char_Index(f, codepoint) != 0;
}

float GlyphFonts::ascent(int pixelSize, int style) {
    Face* f = face(pixelSize, style);
    if (!f) return static_cast<float>(pixelSize);
    return static_cast<float>(f->size->metrics.ascender) / 64.0f;
}

}  // namespace engine
