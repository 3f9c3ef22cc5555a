#include "engine/render/GlRenderer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlyphFonts.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

namespace {

// Flat shading: one normal per face, turned to the side the camera sees, and a soft directional
// light. Faces are flat and the light is directional, so the whole face has one colour: it is
// worked out once per vertex, and the fragments only copy it (a software rasteriser spends most
// of a frame in the fragment shader).
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTint;
// Per instance: where the mesh stands, how its normals turn, its colour and glow.
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmission;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform bool uOrtho;
flat out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vec3 toEye = uOrtho ? -uViewDir : uEye - world.xyz;
    if (dot(n, toEye) < 0.0) n = -n;
    // A soft light: it wraps a little past the faces it strikes, so a shaded side fades rather
    // than going flat; the ambient part comes more from the sky above than from the ground.
    float direct = clamp((0.3 - dot(n, uLightDir)) / 1.3, 0.0, 1.0);
    float sky = uAmbient * (0.85 + 0.15 * n.y);
    float k = sky + (1.0 - uAmbient) * direct * direct * (3.0 - 2.0 * direct);
    vec4 c = iColor * aTint;
    vColor = vec4(c.rgb * k * uLightColor + iEmission, c.a);
    gl_Position = uViewProj * world;
}
)";

// The colour arrives finished, so both stages declare it flat: nothing is interpolated and each
// fragment gets the value of one vertex of its triangle.
const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Shared by world quads, overlays and the canvas, which differ in the matrix they put in
// uViewProj. Canvas vertices bring two position components; GL fills the missing z with 0.
const char* const kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// With uAlphaOnly the red channel is glyph coverage and scales the vertex alpha: coverage 0.5 on
// alpha 0.8 gives 0.4. Otherwise texel and vertex colour multiply, so a white texel leaves the
// vertex colour as it is.
const char* const kFlatFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform bool uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uAlphaOnly ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

// A mesh corner as uploaded: six floats (24 bytes) and four tint bytes make 28. A new field needs
// a matching attribute in meshBuffer and in the mesh shader.
struct MeshVertex {
    float x, y, z, nx, ny, nz;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(MeshVertex) == 28, "no padding: vertices compare and hash as bytes");
struct VertexHash {
    size_t operator()(const MeshVertex& v) const {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&v), sizeof v));
    }
};
struct VertexSame {
    bool operator()(const MeshVertex& a, const MeshVertex& b) const {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

// One of a mesh's triangles as drawn: its normal, and a sphere around it (centre and radius
// through its farthest corner); none when an index is out of range or the triangle has no area.
struct Face {
    glm::vec3 normal, centre;
    float radius;
};

// The normal follows the winding through the cross product of two edges. For (0,0,0), (1,0,0),
// (0,1,0) it is (0,0,1), the centre is (1/3, 1/3, 0) and the radius about 0.745, the distance to
// the farther corners. meshBuffer and seenFaces both call this, so they skip the same triangles.
std::optional<Face> faceOf(const Mesh& m, size_t t) {
    const size_t nv = m.vertices.size();
    const std::uint32_t i = m.triangles[t * 3], j = m.triangles[t * 3 + 1], k = m.triangles[t * 3 + 2];
    if (i >= nv || j >= nv || k >= nv) return std::nullopt;
    const glm::vec3 &a = m.vertices[i], &b = m.vertices[j], &c = m.vertices[k];
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The length is twice the triangle's area. Stopping here keeps the division below from
    // producing infinite or undefined normals.
    if (len < 1e-12f) return std::nullopt;
    const glm::vec3 centre = (a + b + c) / 3.0f;
    const float radius =
        std::sqrt(std::max({glm::dot(a - centre, a - centre), glm::dot(b - centre, b - centre),
                            glm::dot(c - centre, c - centre)}));
    return Face{n / len, centre, radius};
}

// Returns the shader's name, or 0 with the driver's log in error. The failed shader object is
// deleted here, so the caller has nothing to release.
unsigned compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader not compiled: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a linked program that the caller owns, or 0 with the reason in error. The fragment
// shader is not compiled when the vertex shader failed, so error keeps the first cause.
unsigned link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it when the program goes, so the program
    // is the one name left to keep.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders not linked: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Makes a texture the caller owns and leaves it bound. A GL_RED source is stored with one byte a
// pixel, anything else as RGBA.
unsigned makeTexture(int w, int h, GLenum format, const void* pixels, bool smooth) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL expects rows to start at multiples of four bytes by default. One-channel rows are tightly
    // packed and may have other widths, which would skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // The default minifying filter needs mipmaps, and none are made here. Without a plain filter
    // the texture would be incomplete and would not sample its pixels.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// The vertex layout of DrawVertex and of world quads: position, 8-bit colour, texture coordinate.
template <class V>
void flatLayout(int positionSize) {
    // The vertex array and the vertex buffer must be bound before this is called, as each pointer
    // call records the buffer bound at that moment.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, x)));
    glEnableVertexAttribArray(1);
    // Normalised: byte 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
}

template <class V>
void putQuad(std::vector<V>& out, const glm::vec3 c[4], const glm::vec4& uv, const Color& col) {
    // Corners go around the quad from the bottom left, and the first two take v1 (uv.w), the same
    // mapping as in DrawList::quad. Four vertices per quad in this order is what the shared index
    // pattern expects.
    const std::uint8_t r = col.r8(), g = col.g8(), b = col.b8(), a = col.a8();
    out.push_back({c[0].x, c[0].y, c[0].z, r, g, b, a, uv.x, uv.w});
    out.push_back({c[1].x, c[1].y, c[1].z, r, g, b, a, uv.z, uv.w});
    out.push_back({c[2].x, c[2].y, c[2].z, r, g, b, a, uv.z, uv.y});
    out.push_back({c[3].x, c[3].y, c[3].z, r, g, b, a, uv.x, uv.y});
}

// Lets go of the vertex buffers whose source nobody holds any more.
template <class Map>
void evictBuffers(Map& buffers) {
    // The GL objects are released before the entry is erased, since erasing it would lose their
    // names. The entry holds its source weakly, so being cached does not keep a mesh or batch
    // alive.
    std::erase_if(buffers, [](auto& entry) {
        if (!entry.second.source.expired()) return false;
        entry.second.release();
        return true;
    });
}

// Works on whichever buffer is bound to target and replaces its whole content. With zero bytes the
// buffer is left empty.
void upload(GLenum target, size_t bytes, const void* data) {
    // Orphan the old storage so the driver never waits for the previous frame.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// Deletes the GL objects but leaves the names in the struct, so the entry must be dropped
// afterwards. The index lists made per view belong to the mesh and go with it.
void GlRenderer::MeshBuffer::release() const {
    const GLuint buffers[] = {vbo, ibo};
    glDeleteBuffers(2, buffers);
    for (const Seen& s : seen) glDeleteBuffers(1, &s.ibo);
    glDeleteVertexArrays(1, &vao);
}

// The index buffer is not deleted: it is quadIbo_, shared by the batches and the pass's own quads.
void GlRenderer::QuadBatchBuffer::release() const {
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

// Sets up what a frame needs in any case: the flat program, the vertex arrays for quads and
// canvas, and the white texture. If the flat program fails, the constructor stops early, and the
// drawing methods return at their ok() test.
GlRenderer::GlRenderer() {
    GlyphFonts::install();
    flatProgram_ = link(kFlatVertex, kFlatFragment, error_);
    if (!flatProgram_) {
        Log::error("Drawing disabled: " + error_);
        return;
    }
    auto u = [](unsigned p, const char* n) { return glGetUniformLocation(p, n); };
    fu_ = {u(flatProgram_, "uViewProj"), u(flatProgram_, "uTex"), u(flatProgram_, "uAlphaOnly")};

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadIbo_);
    // A vertex array remembers its attribute pointers and its index buffer. So the array is bound
    // first, then the vertex buffer, then the layout, then the index buffer; in another order the
    // settings would land in a different array.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    flatLayout<QuadVertex>(3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    flatLayout<DrawVertex>(2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    // Unbound so that a later index buffer binding cannot change the canvas's vertex array by
    // accident.
    glBindVertexArray(0);

    // Stands in for a missing texture, so plain and textured shapes go through one shader and can
    // be told apart by texture name alone.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, GL_RGBA, white, false);
    // A software rasteriser pays for every sample as for a pixel: 4× multisampling tripled a
    // level frame there, so it draws one sample a pixel.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                         std::strstr(name, "SwiftShader") || std::strstr(name, "Software Rasterizer"));
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Zero means no multisampling, and ensureTarget and draw then leave out the multisampled
    // target. Otherwise it is 4, or less if the driver's maximum is lower.
    samples_ = software_ ? 0 : std::min(4, static_cast<int>(maxSamples));
}

GlRenderer::~GlRenderer() {
    for (auto& [m, b] : meshes_) b.release();
    for (auto& [q, b] : quadBatches_) b.release();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    const GLuint buffers[] = {instanceVbo_, quadVbo_, quadIbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {quadVao_, uiVao_};
    glDeleteVertexArrays(2, arrays);
    const GLuint textures[] = {white_, atlas_};
    glDeleteTextures(2, textures);
    const GLuint fbos[] = {msaaFbo_, resolveFbo_, sceneFbo_, canvasFbo_, laterFbo_};
    glDeleteFramebuffers(5, fbos);
    glDeleteRenderbuffers(1, &laterDepth_);
    glDeleteTextures(1, &canvasTexture_);
    const GLuint rbs[] = {msaaColor_, depth_, resolveColor_, sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(5, rbs);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(flatProgram_);
}

// Returns whether the mesh program can be used, linking it on the first call. With no program and
// ok() already false, it gives up without another attempt.
bool GlRenderer::meshProgram() {
    // Linked when a frame first has meshes: compiling it is most of the renderer's start, and
    // the first frames (the splash) draw only pictures.
    if (meshProgram_ || !ok()) return meshProgram_ != 0;
    meshProgram_ = link(kMeshVertex, kMeshFragment, error_);
    if (!meshProgram_) {
        Log::error("Drawing disabled: " + error_);
        return false;
    }
    auto u = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
    // Uniform locations are fixed once a program is linked, so they are looked up this one time.
    mu_ = {u("uViewProj"), u("uLightDir"), u("uLightColor"), u("uAmbient"),
           u("uEye"),      u("uViewDir"),  u("uOrtho")};
    return true;
}

bool GlRenderer::ensureTarget(int width, int height) {
    if (width == width_ && height == height_ && resolveFbo_) return true;
    width_ = width;
    height_ = height;
    if (!resolveFbo_) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenRenderbuffers(1, &resolveColor_);
        if (samples_ > 0) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
        }
    }
    // With multisampling the frame is drawn into the multisampled target and resolved into the
    // plain one; without, it is drawn into the plain one directly.
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    if (samples_ > 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    }
    if (depth_) sizeDepth();
    return false;
}

void GlRenderer::ensureDepth(const Frame& frame) {
    // Only opaque meshes write depth; blended parts and quads only test against it, and against
    // a buffer that stays cleared every test passes, as it does with no buffer at all. So a
    // frame without opaque meshes (the splash and the menus) is drawn the same without one, and
    // the buffer (as large as the picture) is made when the first frame with them comes.
    if (depth_) return;
    for (size_t i = 0; i < frame.passCount; ++i)
        if (!frame.passes[i].opaqueMeshes().empty()) {
            glGenRenderbuffers(1, &depth_);
            sizeDepth();
            return;
        }
}

void GlRenderer::sizeDepth() {
    // It goes with whichever picture is drawn into. Depth only: nothing draws with a stencil,
    // and a stencil beside the depth would make every depth clear keep its bits (on a software
    // rasteriser a read and a masked write of the whole buffer, where a plain clear is a fill).
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// Limits drawing to the rectangle, cut down to area_ when one is set. Coordinates count from the
// bottom left, as GL does. x 0 with width 800 and an area from 100 to 150 gives x 100, width 50.
void GlRenderer::scissor(int x, int y, int w, int h) {
    if (area_) {
        const int x1 = std::min(x + w, area_->x + area_->w), y1 = std::min(y + h, area_->y + area_->h);
        x = std::max(x, area_->x);
        y = std::max(y, area_->y);
        // Without the floor at 0, rectangles that do not meet would give a negative size, which
        // glScissor rejects, leaving the previous scissor in force.
        w = std::max(0, x1 - x);
        h = std::max(0, y1 - y);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
}

// Without an area nothing is outside. With one, an empty rectangle is outside, and so is one that
// merely touches the edge, since the right and top ends are exclusive: x 10 with width 5 does not
// reach an area starting at 15.
bool GlRenderer::outsideArea(const PixelRect& r) const {
    return area_ && (r.w <= 0 || r.h <= 0 || r.x >= area_->x + area_->w || r.x + r.w <= area_->x ||
                     r.y >= area_->y + area_->h || r.y + r.h <= area_->y);
}

GlRenderer::MeshBuffer* GlRenderer::meshBuffer(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        MeshBuffer& b = it->second;
        const bool same = !b.source.owner_before(mesh) && !mesh.owner_before(b.source);
        if (same && b.triangleCount == mesh->triangleCount()) return &b;
    }
    MeshBuffer& b = meshes_[mesh.get()];
    b.source = mesh;
    b.triangleCount = mesh->triangleCount();
    for (const Seen& s : b.seen) glDeleteBuffers(1, &s.ibo);
    b.seen.clear();
    if (!b.vbo) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, r)));
        for (GLuint a = 3; a <= 11; ++a) {  // the instance attributes; drawInstances points them
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    }
    // A vertex carries its face's normal and tint, so the corners that a flat face's triangles
    // share (and only those) are one vertex, shaded once.
    std::vector<MeshVertex> v;
    b.indices.clear();
    b.indices.reserve(mesh->triangles.size());
    std::unordered_map<MeshVertex, std::uint32_t, VertexHash, VertexSame> seen;
    const bool tints = mesh->triangleTints.size() == mesh->triangleCount();
    for (size_t t = 0; t < mesh->triangleCount(); ++t) {
        const auto f = faceOf(*mesh, t);
        if (!f) continue;
        const glm::vec3 n = f->normal;
        const Color tint = tints ? mesh->triangleTints[t] : Color::white();
        for (size_t k = 0; k < 3; ++k) {
            const glm::vec3& p = mesh->vertices[mesh->triangles[t * 3 + k]];
            const MeshVertex vertex{p.x, p.y, p.z, n.x, n.y, n.z, tint.r8(), tint.g8(), tint.b8(), tint.a8()};
            const auto [at, added] = seen.try_emplace(vertex, static_cast<std::uint32_t>(v.size()));
            if (added) v.push_back(vertex);
            b.indices.push_back(at->second);
        }
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    b.shortIndices = v.size() <= 65536;
    uploadIndices(b.indices, b.shortIndices);
    b.indexCount = static_cast<int>(b.indices.size());
    return &b;
}

void GlRenderer::uploadIndices(const std::vector<std::uint32_t>& indices, bool shorts) {
    // A mesh of no more than 65536 vertices keeps its indices in the GPU's copy at 16 bits, half
    // the memory (the driver of a CPU rasteriser keeps that copy in main memory).
    if (!shorts) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        return;
    }
    const std::vector<std::uint16_t> shorter(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorter.size() * sizeof(std::uint16_t)),
                 shorter.data(), GL_STATIC_DRAW);
}

// Builds the vertices of a quad batch once and reuses them while the same batch owns the address.
// Nothing else is compared, so a batch's quads must not change after its first draw.
const GlRenderer::QuadBatchBuffer& GlRenderer::quadBatchBuffer(
    const std::shared_ptr<const QuadBatch>& batch) {
    auto it = quadBatches_.find(batch.get());
    if (it != quadBatches_.end() && !it->second.source.owner_before(batch) &&
        !batch.owner_before(it->second.source))
        return it->second;
    QuadBatchBuffer& b = quadBatches_[batch.get()];
    b.source = batch;
    b.quads = batch->quads.size();
    if (!b.vbo) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        flatLayout<QuadVertex>(3);
        // The shared index buffer becomes part of this vertex array. ensureQuadIndices may later
        // give the buffer larger storage under the same name, so this array stays valid.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    } else {
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    }
    std::vector<QuadVertex> v;
    v.reserve(b.quads * 4);
    for (const QuadBatch::Quad& q : batch->quads) putQuad(v, q.corners, q.uv, q.color);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(QuadVertex)), v.data(),
                 GL_STATIC_DRAW);
    return b;
}

unsigned GlRenderer::texture(const std::shared_ptr<Texture>& t) {
    if (!t) return white_;
    // A picture's half-size copy serves the frames in which it is never enlarged.
    const bool half = t->halfSizeServes(width_, height_);
    auto it = textures_.find(t->id());
    if (it != textures_.end() && it->second.version == t->version() && (half || !it->second.half))
        return it->second.id;
    if (failed_.count(t->id()) || t->awaiting()) return 0;  // a picture still to come draws nothing yet
    Pixels decoded;
    const std::uint8_t* px = t->data().data();
    int w = t->width(), h = t->height();
    if (auto ahead = t->isEncoded() ? t->takeDecoded(half) : std::nullopt) {
        decoded = std::move(*ahead);
        px = decoded.rgba.data();
        w = decoded.width;
        h = decoded.height;
    } else if (t->isEncoded()) {
        std::string why;
        if (!decodePng(half ? t->halfSizeData() : t->data(), decoded, why)) {
            Log::error("Picture not decoded: " + why);
            failed_[t->id()] = true;
            return 0;
        }
        px = decoded.rgba.data();
        w = decoded.width;
        h = decoded.height;
    }
    if (it != textures_.end()) glDeleteTextures(1, &it->second.id);
    TextureEntry e{makeTexture(w, h, GL_RGBA, px, t->smooth), t->version(), half, t};
    textures_[t->id()] = e;
    return e.id;
}

unsigned GlRenderer::glyphAtlas() {
    GlyphFonts& fonts = GlyphFonts::instance();
    if (!atlas_ || atlasHeight_ != fonts.atlasHeight()) {
        // Made anew at each size: the atlas grows a few times in a run at most.
        if (atlas_) glDeleteTextures(1, &atlas_);
        atlas_ = makeTexture(GlyphFonts::kAtlasSize, fonts.atlasHeight(), GL_RED, fonts.atlas().data(), true);
        atlasHeight_ = fonts.atlasHeight();
        atlasVersion_ = fonts.version();
    } else if (atlasVersion_ != fonts.version()) {
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphFonts::kAtlasSize, atlasHeight_, GL_RED,
                        GL_UNSIGNED_BYTE, fonts.atlas().data());
        atlasVersion_ = fonts.version();
    }
    return atlas_;
}

// Makes sure the shared index buffer covers this many quads. Capacity starts at 1024 and doubles,
// so 3000 quads give 4096 and a slowly growing scene does not cause an upload in each frame.
void GlRenderer::ensureQuadIndices(size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    size_t cap = std::max<size_t>(1024, quadIndexCapacity_ * 2);
    while (cap < quads) cap *= 2;
    std::vector<std::uint32_t> idx(cap * 6);
    for (size_t q = 0; q < cap; ++q) {
        // Each quad is two triangles over its four vertices: quad 2 starts at vertex 8 and gets 8,
        // 9, 10 and 8, 10, 11.
        const auto b = static_cast<std::uint32_t>(q * 4);
        const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The index buffer is reached through the vertex array that holds it. With another array
    // bound, the upload would overwrite that array's indices. Callers must bind their own array
    // again afterwards.
    glBindVertexArray(quadVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    quadIndexCapacity_ = cap;
}

// Additive adds the colour weighted by its alpha and keeps the target's alpha. The other mode lays
// the colour over what is there, with alpha a + old * (1 - a), so an opaque target stays opaque.
void GlRenderer::setBlend(BlendMode mode) {
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

const GlRenderer::Seen& GlRenderer::seenFaces(MeshBuffer& b, const Mesh& mesh, const Seen& view) {
    for (Seen& s : b.seen)
        if (s.view == view.view && s.onScreen == view.onScreen && (!s.onScreen || s.toClip == view.toClip)) {
            s.used = frame_;
            return s;
        }
    // A few views at once (a block turned four ways); a new one takes the place of the oldest.
    constexpr size_t kViews = 6;
    if (b.seen.size() == kViews) {
        auto oldest = std::min_element(b.seen.begin(), b.seen.end(),
                                       [](const Seen& x, const Seen& y) { return x.used < y.used; });
        glDeleteBuffers(1, &oldest->ibo);
        b.seen.erase(oldest);
    }
    Seen& s = b.seen.emplace_back(view);
    s.used = frame_;
    seenIndices_.clear();
    // A face is turned away when its normal points along the view. Edge-on faces cover no pixel
    // either; the margin keeps those that rounding tips the wrong way.
    const glm::vec3 d = glm::normalize(glm::vec3(view.view));
    const glm::mat3 m(view.toClip);
    // How far a face's radius reaches on screen, across and up (clip units).
    const float across = glm::length(glm::vec3(m[0][0], m[1][0], m[2][0]));
    const float up = glm::length(glm::vec3(m[0][1], m[1][1], m[2][1]));
    // The faces in the order they were uploaded (the ones skipped then are skipped again).
    size_t uploaded = 0;
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const auto f = faceOf(mesh, t);
        if (!f) continue;
        const std::uint32_t* corners = &b.indices[uploaded++ * 3];
        if (glm::dot(f->normal, d) > -1e-4f) continue;
        if (view.onScreen) {
            const glm::vec4 c = view.toClip * glm::vec4(f->centre, 1.0f);
            const float rx = f->radius * across, ry = f->radius * up;
            if (c.x - rx > 1.0f || c.x + rx < -1.0f || c.y - ry > 1.0f || c.y + ry < -1.0f) continue;
        }
        seenIndices_.insert(seenIndices_.end(), corners, corners + 3);
    }
    glGenBuffers(1, &s.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    uploadIndices(seenIndices_, b.shortIndices);
    s.count = static_cast<int>(seenIndices_.size());
    return s;
}

void GlRenderer::drawInstances(const std::shared_ptr<const Mesh>& mesh, bool cullBackFaces, size_t first,
                               size_t count, const Seen* view) {
    MeshBuffer* b = meshBuffer(mesh);
    if (!b || b->indexCount == 0 || count == 0) return;
    // Seen along one direction (an orthographic camera), the faces turned away and those off the
    // screen are known before drawing: only the others go to the GPU, which would shade every
    // vertex and only then drop them. With none left there is nothing to ask of it.
    // The mesh's own vertex array first: a view seen for the first time makes its index buffer
    // there, and binding it in another would take that one's indices away.
    glBindVertexArray(b->vao);
    int indexCount = b->indexCount;
    unsigned ibo = b->ibo;
    if (view) {
        const Seen& s = seenFaces(*b, *mesh, *view);
        indexCount = s.count;
        ibo = s.ibo;
    }
    if (indexCount == 0) return;
    if (cullBackFaces)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    constexpr GLsizei stride = sizeof(Instance);
    const size_t base = first * sizeof(Instance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + k * 16));
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(7 + k, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + k * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, b->shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<size_t>(indexCount / 3) * count;
}

// Draws neighbouring quads with one texture and blend mode. The caller has bound the quad vertex
// array and the flat program. Quad 2 starts at index 12, byte 48.
void GlRenderer::flushQuads(size_t first, size_t count, unsigned tex, BlendMode blend) {
    if (!count) return;
    setBlend(blend);
    glBindTexture(GL_TEXTURE_2D, tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * 6 * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += count * 2;
}

void GlRenderer::drawPass(const CameraPass& pass) {
    glViewport(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
    scissor(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
    glDepthMask(GL_TRUE);
    if (parts_ == Parts::Ambient) {
        // Over the kept scene, which this camera's clear is part of.
    } else if (pass.clear == CameraClear::SolidColor) {
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clear == CameraClear::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const bool anyMesh = !pass.opaqueMeshes().empty() || !pass.blendedMeshes().empty();
    if (anyMesh && !meshProgram()) return;
    if (anyMesh) {
        glUseProgram(meshProgram_);
        glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, &pass.viewProjection[0][0]);
        glUniform3f(mu_.lightDir, pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
        glUniform3f(mu_.lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
        glUniform1f(mu_.ambient, pass.ambient);
        const glm::vec3 eye = pass.cameraPosition(), dir = pass.cameraForward();
        glUniform3f(mu_.eye, eye.x, eye.y, eye.z);
        glUniform3f(mu_.viewDir, dir.x, dir.y, dir.z);
        glUniform1i(mu_.ortho, pass.orthographic() ? 1 : 0);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // camera space is left-handed: faces turned to the camera wind clockwise

    // Every mesh's instances: the opaque ones grouped by mesh, near to far within a group and
    // the groups by their nearest instance, so the depth test spares most hidden pixels; then
    // the blended ones in order.
    // A part outside the area being drawn anew is left out (its pixels are kept).
    const auto& opaque = pass.opaqueMeshes();
    opaqueOrder_.clear();
    opaqueDepth_.resize(opaque.size());
    opaqueView_.resize(opaque.size());
    for (std::uint32_t i = 0; i < opaque.size(); ++i) {
        if (!drawsPart(opaque[i].ambient)) continue;
        if (area_ && outsideArea(pass.screenArea(opaque[i].mesh->bounds().transformed(opaque[i].model))))
            continue;
        opaqueOrder_.push_back(i);
        opaqueDepth_[i] = pass.toCamera(glm::vec3(opaque[i].model[3])).z;
        // Instances seen from the same direction share the faces they show (a closed shape
        // under an orthographic camera).
        opaqueView_[i] = glm::ivec3(0);
        if (opaque[i].cullBackFaces && pass.orthographic()) {
            const glm::vec3 d =
                glm::normalize(glm::inverse(glm::mat3(opaque[i].model)) * pass.cameraForward());
            opaqueView_[i] = glm::ivec3(glm::round(d * 1e5f));
        }
    }
    const auto sameView = [&](std::uint32_t a, std::uint32_t b) { return opaqueView_[a] == opaqueView_[b]; };
    const auto viewBefore = [&](std::uint32_t a, std::uint32_t b) {
        const glm::ivec3 &x = opaqueView_[a], &y = opaqueView_[b];
        return x.x != y.x ? x.x < y.x : x.y != y.y ? x.y < y.y : x.z < y.z;
    };
    std::sort(opaqueOrder_.begin(), opaqueOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto &x = opaque[a], &y = opaque[b];
        if (x.mesh.get() != y.mesh.get()) return x.mesh.get() < y.mesh.get();
        if (x.cullBackFaces != y.cullBackFaces) return x.cullBackFaces;
        if (!sameView(a, b)) return viewBefore(a, b);
        if (opaqueDepth_[a] != opaqueDepth_[b]) return opaqueDepth_[a] < opaqueDepth_[b];
        return a < b;
    });
    groups_.clear();
    for (size_t i = 0; i < opaqueOrder_.size();) {
        const auto& first = opaque[opaqueOrder_[i]];
        size_t j = i + 1;
        while (j < opaqueOrder_.size() && opaque[opaqueOrder_[j]].mesh == first.mesh &&
               opaque[opaqueOrder_[j]].cullBackFaces == first.cullBackFaces &&
               sameView(opaqueOrder_[i], opaqueOrder_[j]))
            ++j;
        groups_.push_back({i, j - i, opaqueDepth_[opaqueOrder_[i]]});
        i = j;
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.first < b.first;
    });
    instances_.clear();
    auto instance = [&](const CameraPass::MeshPart& part) {
        Instance in;
        std::memcpy(in.model, &part.model[0][0], sizeof in.model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(part.model)));
        std::memcpy(in.normal, &normal[0][0], sizeof in.normal);
        const float color[4] = {part.color.r, part.color.g, part.color.b, part.color.a};
        const float emission[3] = {part.emission.r, part.emission.g, part.emission.b};
        std::memcpy(in.color, color, sizeof color);
        std::memcpy(in.emission, emission, sizeof emission);
        instances_.push_back(in);
    };
    for (std::uint32_t i : opaqueOrder_) instance(opaque[i]);
    for (const auto& item : pass.blended())
        if (item.kind == CameraPass::Kind::Mesh && drawsPart(pass.blendedMeshes()[item.index].ambient))
            instance(pass.blendedMeshes()[item.index]);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        upload(GL_ARRAY_BUFFER, instances_.size() * sizeof(Instance), instances_.data());
    }
    for (const Group& g : groups_) {
        const auto& part = opaque[opaqueOrder_[g.first]];
        const glm::ivec3 direction = opaqueView_[opaqueOrder_[g.first]];
        if (direction == glm::ivec3(0)) {
            drawInstances(part.mesh, part.cullBackFaces, g.first, g.count);
            continue;
        }
        // One instance: only the faces on the screen too, worked out for its placement.
        Seen view;
        view.view = direction;
        view.onScreen = g.count == 1;
        if (view.onScreen) view.toClip = pass.viewProjection * part.model;
        drawInstances(part.mesh, part.cullBackFaces, g.first, g.count, &view);
    }
    glDisable(GL_CULL_FACE);
    size_t blendedInstance = opaqueOrder_.size();

    // World quads and overlays share one upload.
    quadVertices_.clear();
    size_t batchedQuads = 0;
    for (const auto& item : pass.blended())
        if (item.kind == CameraPass::Kind::Quad) {
            const auto& q = pass.quads()[item.index];
            putQuad(quadVertices_, q.corners, q.uv, q.color);
        } else if (item.kind == CameraPass::Kind::QuadBatch) {
            batchedQuads = std::max(batchedQuads, pass.quadBatches()[item.index].batch->quads.size());
        }
    const size_t overlayFirst = quadVertices_.size() / 4;
    for (const auto& o : pass.overlays()) {
        const glm::vec3 c[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        putQuad(quadVertices_, c, o.uv, o.color);
    }
    ensureQuadIndices(std::max(batchedQuads, quadVertices_.size() / 4));
    if (!quadVertices_.empty()) {
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        upload(GL_ARRAY_BUFFER, quadVertices_.size() * sizeof(QuadVertex), quadVertices_.data());
    }

    glDepthMask(GL_FALSE);
    // The program (and vertex array) in use: the lit one for meshes, or the flat one with the
    // pass's quads or a quad batch's own.
    enum class In { Mesh, Quads, Batch } in = In::Mesh;
    size_t quadIndex = 0, runStart = 0, runCount = 0;
    unsigned runTex = 0;
    BlendMode runBlend = BlendMode::Alpha;
    auto useFlat = [&](const glm::mat4& viewProj) {
        glUseProgram(flatProgram_);
        glUniformMatrix4fv(fu_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(fu_.tex, 0);
        glUniform1i(fu_.alphaOnly, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(quadVao_);
        in = In::Quads;
    };
    auto endRun = [&] {
        flushQuads(runStart, runCount, runTex, runBlend);
        runCount = 0;
    };
    for (const auto& item : pass.blended()) {
        if (item.kind == CameraPass::Kind::QuadBatch) {
            endRun();
            if (!drawsPart(false)) continue;  // a batch is never ambient
            const auto& part = pass.quadBatches()[item.index];
            const QuadBatch& qb = *part.batch;
            if (area_ && outsideArea(pass.screenArea(qb.bounds.transformed(part.model)))) continue;
            const unsigned tex = texture(qb.texture);
            if (!tex) continue;
            useFlat(pass.viewProjection * part.model);
            glBindVertexArray(quadBatchBuffer(part.batch).vao);
            in = In::Batch;
            setBlend(qb.blend);
            glBindTexture(GL_TEXTURE_2D, tex);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(qb.quads.size() * 6), GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += qb.quads.size() * 2;
            continue;
        }
        if (item.kind == CameraPass::Kind::Quad) {
            const auto& q = pass.quads()[item.index];
            // One outside the area being drawn anew is drawn all the same, cut away by the scissor:
            // leaving it out would break a run of quads in two (snowflakes above the screen's top).
            const bool skip = !drawsPart(q.ambient);
            const unsigned tex = skip ? 0 : texture(q.texture);
            if (in != In::Quads) useFlat(pass.viewProjection);
            if (runCount && (tex != runTex || q.blend != runBlend)) endRun();
            if (tex) {  // a picture that cannot be decoded (or is not among the parts drawn) draws nothing
                if (!runCount) {
                    runStart = quadIndex;
                    runTex = tex;
                    runBlend = q.blend;
                }
                ++runCount;
            }
            ++quadIndex;
            continue;
        }
        endRun();
        const auto& part = pass.blendedMeshes()[item.index];
        if (!drawsPart(part.ambient)) continue;
        if (in != In::Mesh) {
            glUseProgram(meshProgram_);
            in = In::Mesh;
        }
        setBlend(BlendMode::Alpha);
        drawInstances(part.mesh, part.cullBackFaces, blendedInstance++, 1);
        glDisable(GL_CULL_FACE);
    }
    endRun();
    if (!pass.overlays().empty() && parts_ != Parts::Ambient) {
        glDisable(GL_DEPTH_TEST);
        useFlat(glm::mat4(1.0f));
        size_t index = overlayFirst;
        for (const auto& o : pass.overlays()) flushQuads(index++, 1, texture(o.texture), BlendMode::Alpha);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawUi(const DrawList& list) {
    // Text becomes glyph quads in the same vertex stream; every glyph of the frame must sit in
    // the atlas at once, so a frame during which the atlas was emptied is laid out again, as is
    // one during which it grew (the texture coordinates of the glyphs before were for the
    // smaller one).
    GlyphFonts& fonts = GlyphFonts::instance();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t resets = fonts.resets();
        const int atlasHeight = fonts.atlasHeight();
        uiVertices_.assign(list.vertices.begin(), list.vertices.end());
        uiIndices_.clear();
        uiRanges_.clear();  // the indices of each command
        auto quad = [&](float x0, float y0, float x1, float y1, const Color& c, float u0, float v0, float u1,
                        float v1) {
            const auto b = static_cast<std::uint32_t>(uiVertices_.size());
            const std::uint8_t r = c.r8(), g = c.g8(), bl = c.b8(), a = c.a8();
            uiVertices_.push_back({x0, y0, r, g, bl, a, u0, v0});
            uiVertices_.push_back({x1, y0, r, g, bl, a, u1, v0});
            uiVertices_.push_back({x1, y1, r, g, bl, a, u1, v1});
            uiVertices_.push_back({x0, y1, r, g, bl, a, u0, v1});
            uiIndices_.insert(uiIndices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        };
        for (const DrawCommand& c : list.commands) {
            const auto first = static_cast<std::uint32_t>(uiIndices_.size());
            if (c.kind == DrawCommand::Kind::Clear) {
                quad(static_cast<float>(c.rect.x), static_cast<float>(c.rect.y),
                     static_cast<float>(c.rect.x + c.rect.w), static_cast<float>(c.rect.y + c.rect.h),
                     c.color, 0, 0, 1, 1);
            } else if (c.kind == DrawCommand::Kind::Geometry) {
                for (std::uint32_t i = 0; i < c.indexCount; ++i)
                    uiIndices_.push_back(c.firstVertex +
                                         static_cast<std::uint32_t>(list.indices[c.firstIndex + i]));
            } else {
                const TextRun& run = list.texts[c.textIndex];
                const float s = run.scale, top = fonts.ascent(run.pixelSize, run.style);
                constexpr float inv = 1.0f / GlyphFonts::kAtlasSize;
                fonts.layout(run.text, run.pixelSize, run.style, [&](const Glyph& g, float pen) {
                    if (g.width <= 0) return;
                    const float invHeight = 1.0f / static_cast<float>(fonts.atlasHeight());
                    float x0 = run.x + (pen + static_cast<float>(g.left)) * s;
                    float y0 = run.y + (top - static_cast<float>(g.top)) * s;
                    if (s == 1.0f) {  // unscaled text sits on whole pixels, as crisp as it was rasterised
                        x0 = std::round(x0);
                        y0 = std::round(y0);
                    }
                    quad(x0, y0, x0 + static_cast<float>(g.width) * s, y0 + static_cast<float>(g.height) * s,
                         run.color, static_cast<float>(g.atlasX) * inv,
                         static_cast<float>(g.atlasY) * invHeight,
                         static_cast<float>(g.atlasX + g.width) * inv,
                         static_cast<float>(g.atlasY + g.height) * invHeight);
                });
            }
            uiRanges_.push_back({first, static_cast<std::uint32_t>(uiIndices_.size()) - first});
        }
        if (resets == fonts.resets() && atlasHeight == fonts.atlasHeight()) break;
    }
    if (uiIndices_.empty()) return;

    glViewport(0, 0, list.width, list.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(flatProgram_);
    // Pixels, origin top left, y down.
    glm::mat4 toClip(1.0f);
    toClip[0][0] = 2.0f / static_cast<float>(std::max(1, list.width));
    toClip[1][1] = -2.0f / static_cast<float>(std::max(1, list.height));
    toClip[3][0] = -1.0f;
    toClip[3][1] = 1.0f;
    glUniformMatrix4fv(fu_.viewProj, 1, GL_FALSE, &toClip[0][0]);
    glUniform1i(fu_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    const unsigned atlas = glyphAtlas();
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    upload(GL_ARRAY_BUFFER, uiVertices_.size() * sizeof(DrawVertex), uiVertices_.data());
    upload(GL_ELEMENT_ARRAY_BUFFER, uiIndices_.size() * sizeof(std::uint32_t), uiIndices_.data());

    // Neighbouring commands in the same state (a label after a label, panels of one picture)
    // go out as one draw: their indices follow each other.
    struct Run {
        std::optional<PixelRect> clip;
        unsigned tex = 0;
        bool alphaOnly = false;
        BlendMode blend = BlendMode::Alpha;
        std::uint32_t first = 0, count = 0;
    } run;
    std::optional<PixelRect> clip;
    scissor(0, 0, list.width, list.height);
    auto flush = [&] {
        if (run.count == 0) return;
        if (run.clip != clip) {
            clip = run.clip;
            if (clip)
                scissor(clip->x, list.height - clip->y - clip->h, std::max(0, clip->w), std::max(0, clip->h));
            else
                scissor(0, 0, list.width, list.height);
        }
        setBlend(run.blend);
        glUniform1i(fu_.alphaOnly, run.alphaOnly ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, run.tex);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(run.first) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += run.count / 3;
        run.count = 0;
    };
    for (size_t k = 0; k < list.commands.size(); ++k) {
        const DrawCommand& c = list.commands[k];
        const auto [first, count] = uiRanges_[k];
        if (count == 0) continue;
        unsigned tex = white_;
        bool alphaOnly = false;
        BlendMode blend = BlendMode::Alpha;
        if (c.kind == DrawCommand::Kind::Geometry) {
            tex = texture(c.texture);
            blend = c.blend;
        } else if (c.kind == DrawCommand::Kind::Text) {
            tex = atlas;
            alphaOnly = true;
        }
        if (!tex) continue;  // a picture that cannot be decoded draws nothing
        const bool joins = run.count > 0 && run.clip == c.clip && run.tex == tex &&
                           run.alphaOnly == alphaOnly && run.blend == blend && run.first + run.count == first;
        if (!joins) {
            flush();
            run = {c.clip, tex, alphaOnly, blend, first, 0};
        }
        run.count += count;
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
}

// Advances the frame counter that seenFaces uses to find its oldest list, so it has to run once
// per drawn frame. The search through the maps happens on every 300th call.
void GlRenderer::evict() {
    // Now and then: let go of the GPU copies of meshes and pictures nobody holds any more.
    if (++frame_ % 300 != 0) return;
    evictBuffers(meshes_);
    evictBuffers(quadBatches_);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, as the iterator to the erased one is no longer valid.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::draw(const Frame& frame, unsigned target, const std::optional<PixelRect>& area) {
    if (!ok() || frame.width <= 0 || frame.height <= 0) return;
    stats_ = {};
    const bool kept = ensureTarget(frame.width, frame.height);
    ensureDepth(frame);
    area_ = kept && drawn_ ? area : std::nullopt;
    drawn_ = true;
    Texture::setFrameDrawn();
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
    scissor(0, 0, frame.width, frame.height);
    glViewport(0, 0, frame.width, frame.height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t i = 0; i < frame.passCount; ++i) drawPass(frame.passes[i]);
    drawUi(frame.ui);
    area_.reset();
    resolve(frame.width, frame.height, target);
}

void GlRenderer::resolve(int width, int height, unsigned target) {
    glDisable(GL_SCISSOR_TEST);  // the copies below are whole
    glBindVertexArray(0);
    // Resolving a multisampled picture needs the same format on both sides, which a window's
    // framebuffer need not have: resolve into our own picture, then copy that to the window.
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (target != resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    evict();
}

void GlRenderer::screenAreas(const CameraPass& pass, bool ambient, std::vector<PixelRect>& out) {
    for (const auto* meshes : {&pass.opaqueMeshes(), &pass.blendedMeshes()})
        for (const auto& m : *meshes)
            if (m.ambient == ambient) out.push_back(pass.screenArea(m.mesh->bounds().transformed(m.model)));
    for (const auto& q : pass.quads())
        if (q.ambient == ambient) out.push_back(pass.screenArea(q.corners, 4));
    if (!ambient)  // a batch is never ambient
        for (const auto& b : pass.quadBatches())
            out.push_back(pass.screenArea(b.batch->bounds.transformed(b.model)));
}

bool GlRenderer::drawAmbient(const Frame& frame, std::uint64_t scene, bool offscreen,
                             const std::vector<PixelRect>& areas) {
    if (!ok() || frame.width <= 0 || frame.height <= 0 || samples_ > 0) return false;
    // The first camera with ambient parts: the cameras before it and the rest of its own parts
    // are the kept scene; the cameras after it are drawn whole over it.
    auto hasAmbient = [](const CameraPass& p) {
        for (const auto& q : p.quads())
            if (q.ambient) return true;
        for (const auto* meshes : {&p.opaqueMeshes(), &p.blendedMeshes()})
            for (const auto& m : *meshes)
                if (m.ambient) return true;
        return false;
    };
    size_t ambientPass = frame.passCount;
    for (size_t i = 0; i < frame.passCount && ambientPass == frame.passCount; ++i)
        if (hasAmbient(frame.passes[i])) ambientPass = i;
    if (ambientPass == frame.passCount || !frame.passes[ambientPass].overlays().empty()) return false;
    // The camera right after it may be kept too, when it has ambient parts of its own (falling
    // snow over the board) and its other parts lie apart on the screen from the first camera's
    // ambient ones (the scenery's rotors), over a depth of its own: it is then kept with its
    // depth beside the first camera's, and only its ambient parts are drawn again. Only for a
    // redraw of the whole picture (weather): small areas (smoke, a rotor) would pay a second
    // depth copy each, more than drawing the board's parts inside them.
    const size_t nextPass = ambientPass + 1;
    bool deep = areas.empty() && nextPass < frame.passCount && hasAmbient(frame.passes[nextPass]) &&
                frame.passes[nextPass].clear == CameraClear::DepthOnly &&
                frame.passes[nextPass].overlays().empty();
    if (deep) {
        std::vector<PixelRect> moving, still;
        screenAreas(frame.passes[ambientPass], true, moving);
        screenAreas(frame.passes[nextPass], false, still);
        for (const PixelRect& a : moving)
            for (const PixelRect& b : still)
                if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) deep = false;
    }

    stats_ = {};
    ensureTarget(frame.width, frame.height);
    ensureDepth(frame);
    if (!sceneFbo_ || sceneWidth_ != frame.width || sceneHeight_ != frame.height) {
        if (!sceneFbo_) {
            glGenFramebuffers(1, &sceneFbo_);
            glGenRenderbuffers(1, &sceneColor_);
            glGenRenderbuffers(1, &sceneDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frame.width, frame.height);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frame.width, frame.height);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        sceneWidth_ = frame.width;
        sceneHeight_ = frame.height;
        sceneKept_.reset();
    }
    if (deep && (!laterFbo_ || laterWidth_ != frame.width || laterHeight_ != frame.height)) {
        if (!laterFbo_) {
            glGenFramebuffers(1, &laterFbo_);
            glGenRenderbuffers(1, &laterDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, laterDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frame.width, frame.height);
        glBindFramebuffer(GL_FRAMEBUFFER, laterFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, laterDepth_);
        laterWidth_ = frame.width;
        laterHeight_ = frame.height;
        sceneKept_.reset();
    }
    // A scene kept without that camera stays so while it lasts: rotors turning in and out of
    // the board's corners would otherwise have it drawn whole again and again.
    if (sceneKept_ == scene && !keptDeep_) deep = false;
    if (deep != keptDeep_) sceneKept_.reset();
    keptDeep_ = deep;
    const bool keepCanvas = !frame.ui.commands.empty();
    if (keepCanvas && (!canvasFbo_ || canvasWidth_ != frame.width || canvasHeight_ != frame.height)) {
        if (!canvasFbo_) glGenFramebuffers(1, &canvasFbo_);
        if (canvasTexture_) glDeleteTextures(1, &canvasTexture_);
        canvasTexture_ = makeTexture(frame.width, frame.height, GL_RGBA, nullptr, false);
        glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvasTexture_, 0);
        canvasWidth_ = frame.width;
        canvasHeight_ = frame.height;
        sceneKept_.reset();
    }
    constexpr GLbitfield kBoth = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    const auto copy = [&](unsigned from, unsigned to, const PixelRect& r, GLbitfield what) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h, what, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    };
    const PixelRect whole{0, 0, frame.width, frame.height};
    area_.reset();
    if (sceneKept_ != scene) {
        // The scene without its ambient parts, as far as their camera: kept with its depth, so
        // the ambient parts can go in front of it and behind it as they would in a whole frame.
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        scissor(0, 0, frame.width, frame.height);
        glViewport(0, 0, frame.width, frame.height);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (size_t i = 0; i < ambientPass; ++i) drawPass(frame.passes[i]);
        parts_ = Parts::NotAmbient;
        drawPass(frame.passes[ambientPass]);
        if (deep) {
            copy(resolveFbo_, sceneFbo_, whole, GL_DEPTH_BUFFER_BIT);
            drawPass(frame.passes[nextPass]);
            copy(resolveFbo_, sceneFbo_, whole, GL_COLOR_BUFFER_BIT);
            copy(resolveFbo_, laterFbo_, whole, GL_DEPTH_BUFFER_BIT);
        } else {
            copy(resolveFbo_, sceneFbo_, whole, kBoth);
        }
        if (keepCanvas) {
            // The canvas over nothing: what it covers, and its colours already weighted by it.
            glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            drawUi(frame.ui);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            // Where it lies (pixels, origin bottom left): only there is it put over the scene.
            glm::vec2 lo(static_cast<float>(frame.width), static_cast<float>(frame.height)), hi(0.0f);
            for (const DrawVertex& v : uiVertices_) {
                lo = glm::min(lo, glm::vec2(v.x, v.y));
                hi = glm::max(hi, glm::vec2(v.x, v.y));
            }
            const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
                      x1 = std::min(frame.width, static_cast<int>(std::ceil(hi.x)));
            const int y0 = std::max(0, frame.height - static_cast<int>(std::ceil(hi.y))),
                      y1 = std::min(frame.height, frame.height - static_cast<int>(std::floor(lo.y)));
            canvasArea_ = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        sceneKept_ = scene;
    }
    // Area by area: the parts outside one are left out, as in a partial redraw.
    for (const PixelRect& r : areas.empty() ? std::vector<PixelRect>{whole} : areas) {
        copy(sceneFbo_, resolveFbo_, r, kBoth);
        area_ = r;
        parts_ = Parts::Ambient;
        drawPass(frame.passes[ambientPass]);
        if (deep) {
            copy(laterFbo_, resolveFbo_, r, GL_DEPTH_BUFFER_BIT);
            parts_ = Parts::Ambient;
            drawPass(frame.passes[nextPass]);
        }
        parts_ = Parts::All;
        for (size_t i = deep ? nextPass + 1 : nextPass; i < frame.passCount; ++i) drawPass(frame.passes[i]);
        if (keepCanvas) drawKeptCanvas(frame.width, frame.height);
    }
    area_.reset();
    drawn_ = true;
    resolve(frame.width, frame.height, offscreen ? resolveFbo_ : 0);
    return true;
}

void GlRenderer::drawKeptCanvas(int width, int height) {
    if (canvasArea_.w <= 0 || canvasArea_.h <= 0 || outsideArea(canvasArea_)) return;
    glViewport(0, 0, width, height);
    scissor(canvasArea_.x, canvasArea_.y, canvasArea_.w, canvasArea_.h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(flatProgram_);
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(fu_.viewProj, 1, GL_FALSE, &identity[0][0]);
    glUniform1i(fu_.tex, 0);
    glUniform1i(fu_.alphaOnly, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, canvasTexture_);
    // Its colours are weighted by its coverage already: they add, and what is below shows
    // through as much as the canvas leaves uncovered.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quadVertices_.clear();
    const glm::vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    putQuad(quadVertices_, corners, glm::vec4(0, 1, 1, 0), Color::white());  // the picture's rows run up
    glBindVertexArray(quadVao_);
    ensureQuadIndices(1);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    upload(GL_ARRAY_BUFFER, quadVertices_.size() * sizeof(QuadVertex), quadVertices_.data());
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += 2;
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::drawOffscreen(const Frame& frame, const std::optional<PixelRect>& area) {
    if (!ok() || frame.width <= 0 || frame.height <= 0) return;
    // The picture must exist before it can be named as the target; made anew, it holds no
    // frame to keep, which draw sees.
    if (!ensureTarget(frame.width, frame.height)) drawn_ = false;
    draw(frame, resolveFbo_, area);
}

// Blocks until GL has carried out the commands issued so far.
void GlRenderer::finish() {
    glFinish();
}

// Copies a rectangle of the last drawn picture, origin bottom left and rows upwards, into memory
// whose rows are rowPixels wide. Returns false, with nothing written, when no frame is there, the
// area is empty or reaches outside the picture, or the rows are too short.
bool GlRenderer::readArea(const PixelRect& area, std::uint8_t* rgba, int rowPixels) {
    if (!drawn_ || area.x < 0 || area.y < 0 || area.w <= 0 || area.h <= 0 || area.x + area.w > width_ ||
        area.y + area.h > height_ || rowPixels < area.w)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels);
    glReadPixels(area.x, area.y, area.w, area.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Put back to 0, because the setting persists and would space out the rows in drawToPixels.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Draws the frame and returns all of it, top row first, even when an area limits what is drawn
// anew; the rest comes from the kept picture.
bool GlRenderer::drawToPixels(const Frame& frame, Pixels& out, const std::optional<PixelRect>& area) {
    if (!ok() || frame.width <= 0 || frame.height <= 0) return false;
    drawOffscreen(frame, area);
    out.width = frame.width;
    out.height = frame.height;
    out.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows run from the bottom; pictures from the top.
    const size_t row = static_cast<size_t>(frame.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays.
    for (int y = 0; y < frame.height / 2; ++y) {
        std::uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        std::uint8_t* b = &out.rgba[static_cast<size_t>(frame.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
