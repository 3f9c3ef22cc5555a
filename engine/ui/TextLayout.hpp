#pragma once
// Lays out styled text in a box: words wrap at spaces (a word wider than the box breaks between
// letters), '\n' starts a new line, lines align left, centre or right and the block top, middle
// or bottom. Measuring uses the installed font metrics at the pixel size the text is drawn at,
// so wrapping matches the picture. Right-to-left mode shows each line in reverse visual order
// (letters and words run from the right).
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.hpp"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Left and right swapped, everything else unchanged.
TextAnchor mirrored(TextAnchor a);

struct TextSpan {
    std::string text;
    float size = 40;  // canvas units
    int style = 0;    // FontStyle bits
    Color color = Color::white();
    // True for text without a colour of its own: it takes the label's colour.
    bool useTint = true;
};

struct LaidRun {
    std::string text;
    float x = 0, y = 0;  // top-left, canvas units, from the box's top-left corner, y down
    float width = 0;
    float size = 40;
    int style = 0;
    Color color;
    bool useTint = true;
    int line = 0;
};

struct TextLayoutResult {
    std::vector<LaidRun> runs;
    float width = 0, height = 0;  // of the whole block
    int lineCount = 0;
    // A word wider than the box had to be broken between letters.
    bool brokenWord = false;

    // The block fits a box of this size without breaking a word.
    bool fits(float boxWidth, float boxHeight) const;
};

struct TextLayoutOptions {
    float boxWidth = 0, boxHeight = 0;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool rightToLeft = false;
    float pixelsPerUnit = 1.0f;  // measuring scale (the canvas scale)
};

class TextLayout {
public:
    static TextLayoutResult layout(const std::vector<TextSpan>& spans, const TextLayoutOptions& options);
    // UTF-8 helpers.
    static std::vector<std::string> splitCodepoints(std::string_view utf8);
    static size_t codepointCount(std::string_view utf8);
    static std::string reverseCodepoints(std::string_view utf8);
};

}  // namespace engine
