#pragma once
// The canvas's part of a frame: a list of commands in window pixels (origin top left, y down).
// The UI paints into it; the GPU renderer draws it over the cameras, text through its glyph
// atlas. Consecutive geometry with the same texture, blend mode and clip is merged into one
// command.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/BlendMode.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

// Same layout as SDL_Vertex: position, colour, texture coordinate.
struct DrawVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Style bits of a text run. FontDisplay picks the rounded display face (titles, buttons, the
// logo) instead of the body face; it combines with FontBold.
enum FontStyle : int { FontRegular = 0, FontBold = 1, FontItalic = 2, FontDisplay = 4 };

// A piece of text in one style: drawn with its top-left corner at (x, y), `pixelSize` tall
// (the font's size in pixels), then scaled by `scale` about that corner.
struct TextRun {
    std::string text;
    int pixelSize = 16;
    int style = FontRegular;
    Color color = Color::black();
    float x = 0, y = 0;
    float scale = 1.0f;
};

struct DrawCommand {
    enum class Kind { Clear, Geometry, Text };
    Kind kind = Kind::Geometry;
    std::optional<PixelRect> clip;
    // Clear
    Color color;
    PixelRect rect;
    // Geometry
    std::shared_ptr<Texture> texture;
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    // Every vertex fully opaque: the back end may skip blending (much faster in software).
    bool opaque = true;
    // Text: index into texts
    std::uint32_t textIndex = 0;
};

class DrawList {
public:
    int width = 0, height = 0;
    std::vector<DrawCommand> commands;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;  // relative to the command's firstVertex
    std::vector<TextRun> texts;

    void clear(int w, int h);
    void fill(const PixelRect& rect, const Color& color);
    // Starts (or continues) a geometry batch; returns the index of its first new vertex,
    // relative to the batch, for the indices that follow.
    int beginGeometry(const std::shared_ptr<Texture>& texture, BlendMode blend);
    void vertex(float x, float y, const Color& c, float u = 0, float v = 0);
    void triangle(int a, int b, int c);
    // A textured (or plain, texture null) quad given by its four corners in order around it.
    void quad(const glm::vec2 corners[4], const std::shared_ptr<Texture>& texture, const glm::vec4& uv,
              const Color& color, BlendMode blend = BlendMode::Alpha);
    void text(TextRun run);
    // Clip for the commands added from now on (nullopt: none).
    void setClip(std::optional<PixelRect> clip) { clip_ = clip; }
    const std::optional<PixelRect>& currentClip() const { return clip_; }

    size_t triangleCount() const;

private:
    std::optional<PixelRect> clip_;
};

}  // namespace engine
