/*
 * Records a canvas frame as commands that point into shared vertex, index and text arrays.
 * Geometry follows a fixed order: beginGeometry opens or continues a batch, then vertex and
 * triangle add to the last command, so another command must not come between them. Each command
 * takes a copy of the clip in force when it is made.
 */
#include "engine/render/DrawList.hpp"

namespace engine {

void DrawList::clear(int w, int h) {
    width = w;
    height = h;
    commands.clear();
    vertices.clear();
    indices.clear();
    texts.clear();
    clip_.reset();
}

void DrawList::fill(const PixelRect& rect, const Color& color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.rect = rect;
    c.color = color;
    c.clip = clip_;
    commands.push_back(std::move(c));
}

// Merging looks at the last command alone, which keeps painting order. A continued batch with 4
// vertices returns 4, so the next quad's indices are 4 to 7; a new batch returns 0.
int DrawList::beginGeometry(const std::shared_ptr<Texture>& texture, BlendMode blend) {
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        if (last.kind == DrawCommand::Kind::Geometry && last.texture == texture && last.blend == blend &&
            last.clip == clip_)
            return static_cast<int>(last.vertexCount);
    }
    DrawCommand c;
    c.kind = DrawCommand::Kind::Geometry;
    c.texture = texture;
    c.blend = blend;
    c.clip = clip_;
    c.firstVertex = static_cast<std::uint32_t>(vertices.size());
    c.firstIndex = static_cast<std::uint32_t>(indices.size());
    commands.push_back(std::move(c));
    return 0;
}

void DrawList::vertex(float x, float y, const Color& c, float u, float v) {
    vertices.push_back({x, y, c.r8(), c.g8(), c.b8(), c.a8(), u, v});
    DrawCommand& cmd = commands.back();
    ++cmd.vertexCount;
    // One vertex below 255 is enough to mark the whole batch as not opaque.
    if (vertices.back().a != 255) cmd.opaque = false;
}

void DrawList::triangle(int a, int b, int c) {
    indices.insert(indices.end(), {a, b, c});
    commands.back().indexCount += 3;
}

void DrawList::quad(const glm::vec2 corners[4], const std::shared_ptr<Texture>& texture, const glm::vec4& uv,
                    const Color& color, BlendMode blend) {
    int base = beginGeometry(texture, blend);
    // uv = (u0, v0, u1, v1): corners 0..3 get (u0,v1) (u1,v1) (u1,v0) (u0,v0): bottom-left first.
    vertex(corners[0].x, corners[0].y, color, uv.x, uv.w);
    vertex(corners[1].x, corners[1].y, color, uv.z, uv.w);
    vertex(corners[2].x, corners[2].y, color, uv.z, uv.y);
    vertex(corners[3].x, corners[3].y, color, uv.x, uv.y);
    triangle(base, base + 1, base + 2);
    triangle(base, base + 2, base + 3);
}

void DrawList::text(TextRun run) {
    // Text that would show nothing adds no command, so it does not split a geometry batch either.
    if (run.text.empty() || run.color.a <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.clip = clip_;
    c.textIndex = static_cast<std::uint32_t>(texts.size());
    texts.push_back(std::move(run));
    commands.push_back(std::move(c));
}

size_t DrawList::triangleCount() const {
    return indices.size() / 3;
}

}  // namespace engine
