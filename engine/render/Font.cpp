#include "engine/render/Font.hpp"

#include <cstdint>

namespace engine {

namespace {

// A little wider than our faces on average: good enough for layout tests without a font file.
class EstimatedMetrics : public FontMetrics {
public:
    float textWidth(std::string_view utf8, int pixelSize, int style) override {
        float n = 0;
        for (unsigned char c : utf8)
            if ((c & 0xC0) != 0x80) n += (c == ' ') ? 0.32f : 0.6f;
        return n * pixelSize * ((style & FontBold) ? 1.08f : 1.0f);
    }
    float lineHeight(int pixelSize, int) override { return pixelSize * 1.17f; }
    static constexpr int FontBold = 1;
};

std::shared_ptr<FontMetrics>& current() {
    static std::shared_ptr<FontMetrics> m;
    return m;
}

}  // namespace

void Fonts::setMetrics(std::shared_ptr<FontMetrics> metrics) {
    current() = std::move(metrics);
}
FontMetrics& Fonts::metrics() {
    static EstimatedMetrics fallback;
    return current() ? *current() : fallback;
}
bool Fonts::hasRealMetrics() {
    return static_cast<bool>(current());
}

}  // namespace engine
