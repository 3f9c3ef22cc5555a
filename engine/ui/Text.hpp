#pragma once
// A text label in one style. fontSize is in canvas units (the font's pixel size at 1080 wide).
#include <string>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

class Text : public Graphic {
public:
    Text() { color = Color::black(); }

    std::string text;
    float fontSize = 40.0f;
    bool bold = false;
    bool italic = false;
    // The rounded display face (titles, buttons) instead of the body face.
    bool display = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool rightToLeft = false;
    // Above 0, the text shrinks (down to this size at the least) until it fits its box
    // without breaking a word: titles that are long in one language stay on their line.
    float minFontSize = 0.0f;

    void paint(UiPainter& painter, const UiNode& node) const override;
    // The layout in canvas units for the element's current rectangle (cached).
    const TextLayoutResult& layoutFor(const Rect& rect, float pixelsPerUnit) const;
    // Width and height the text wants at the canvas scale (no wrapping).
    glm::vec2 preferredSize(float pixelsPerUnit = 1.0f) const;

protected:
    // FontStyle bits of the label's own style (bold, italic, display).
    int styleBits() const;
    virtual std::vector<TextSpan> spans() const;

private:
    // What the cached layout was made from; compared field by field on every paint, so that an
    // unchanged label costs no allocation.
    struct LayoutKey {
        std::string text;
        float fontSize = 0.0f;
        bool bold = false, italic = false, display = false;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        float lineSpacing = 0.0f;
        bool rightToLeft = false;
        float minFontSize = 0.0f;
        float width = 0.0f, height = 0.0f, pixelsPerUnit = 0.0f;
        bool realMetrics = false;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable TextLayoutResult cache_;
    mutable LayoutKey cacheKey_;
    mutable bool cached_ = false;
};

}  // namespace engine
