/*
 * Paints a label by asking for its runs, already broken into lines, and handing each one to the
 * draw list at its pixel position. The layout is kept between paints and rebuilt only when one of
 * the values in its key differs. Subclasses can supply other styled text through the virtual
 * spans(), which both layoutFor and preferredSize measure.
 */
#include "engine/ui/Text.hpp"

#include <cmath>

#include "engine/render/Font.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

int Text::styleBits() const {
    return (bold ? FontBold : 0) | (italic ? FontItalic : 0) | (display ? FontDisplay : 0);
}

std::vector<TextSpan> Text::spans() const {
    return {TextSpan{text, fontSize, styleBits(), Color::white(), true}};
}

const TextLayoutResult& Text::layoutFor(const Rect& rect, float k) const {
    // Part of the key, so a layout measured without real font metrics is redone once they are
    // there.
    const bool realMetrics = Fonts::hasRealMetrics();
    const LayoutKey& c = cacheKey_;
    const bool same = cached_ && c.text == text && c.fontSize == fontSize && c.bold == bold &&
                      c.italic == italic && c.display == display && c.alignment == alignment &&
                      c.wrap == wrap && c.lineSpacing == lineSpacing && c.rightToLeft == rightToLeft &&
                      c.minFontSize == minFontSize && c.width == rect.width && c.height == rect.height &&
                      c.pixelsPerUnit == k && c.realMetrics == realMetrics;
    if (!same) {
        TextLayoutOptions o;
        o.boxWidth = rect.width;
        o.boxHeight = rect.height;
        o.wrap = wrap;
        o.alignment = alignment;
        o.lineSpacing = lineSpacing;
        o.rightToLeft = rightToLeft;
        o.pixelsPerUnit = k;
        std::vector<TextSpan> laid = spans();
        cache_ = TextLayout::layout(laid, o);
        // Shrinks in steps of a unit of the label's size; the spans keep their proportions.
        for (float size = fontSize - 1.0f;
             size >= minFontSize && minFontSize > 0 && !cache_.fits(rect.width, rect.height); size -= 1.0f) {
            std::vector<TextSpan> smaller = laid;
            // Each try scales the original spans, so the factors never compound: from 40 the first
            // try uses 39/40, the next 38/40. If nothing fits, the last size tried stays.
            for (TextSpan& span : smaller) span.size *= size / fontSize;
            cache_ = TextLayout::layout(smaller, o);
        }
        cacheKey_ = {text,        fontSize,    bold,        italic,     display,     alignment, wrap,
                     lineSpacing, rightToLeft, minFontSize, rect.width, rect.height, k,         realMetrics};
        cached_ = true;
    }
    return cache_;
}

glm::vec2 Text::preferredSize(float k) const {
    TextLayoutOptions o;
    o.wrap = false;
    o.pixelsPerUnit = k;
    o.lineSpacing = lineSpacing;
    auto r = TextLayout::layout(spans(), o);
    return {r.width, r.height};
}

void Text::paint(UiPainter& p, const UiNode& node) const {
    Color tint = finalColor();
    tint.a *= node.alpha;
    if (tint.a <= 0 || text.empty()) return;
    const TextLayoutResult& lay = layoutFor(node.rect, p.scale);
    float elementScale = node.scale();
    if (elementScale < 1e-3f) return;
    const float top = node.rect.y + node.rect.height;
    for (const auto& run : lay.runs) {
        // Runs count y down from the box's top, while the rectangle starts at its bottom: with y
        // 100, height 50 and run y 10 the point lies at 140.
        glm::vec2 canvas = node.toCanvas({node.rect.x + run.x, top - run.y});
        glm::vec2 px = p.toPixel(canvas);
        TextRun tr;
        tr.text = run.text;
        tr.pixelSize = std::max(1, static_cast<int>(std::lround(run.size * p.scale)));
        tr.style = run.style;
        // A run with its own colour takes only the label's opacity: 0.5 under a tint of 0.5 gives
        // 0.25.
        tr.color = run.useTint ? tint : run.color.withAlpha(run.color.a * tint.a);
        tr.x = px.x;
        tr.y = px.y;
        tr.scale = elementScale;
        p.list.text(std::move(tr));
    }
}

}  // namespace engine
