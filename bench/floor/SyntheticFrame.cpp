/*
 * Draws a fixed grid of coloured quads into a private framebuffer, with a chosen number of
 * triangles and draw calls. The constructor does all the preparation: it compiles the program,
 * lays out and uploads the grid, then makes the colour and depth targets, throwing if a shader,
 * the link or the framebuffer fails. After that draw only sets state, clears and issues calls over
 * the same buffers, so repeated frames carry no geometry building or upload.
 */
#include "SyntheticFrame.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ferlow::bench {
namespace {

const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Sixteen bytes, position first and then colour; the attribute pointers in the constructor depend
// on this layout.
struct Vertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
};

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("synthetic frame shader: ") + log);
    }
    return s;
}

}  // namespace

// Counts are clamped, not rejected: 10 triangles in 50 calls become 10 calls, and 0 calls become
// 1. The clamp of drawCalls_ reads triangles_, so triangles_ must stay declared first.
SyntheticFrame::SyntheticFrame(int width, int height, std::size_t triangles, std::size_t drawCalls)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      triangles_(std::max<std::size_t>(1, triangles)),
      drawCalls_(std::clamp<std::size_t>(drawCalls, 1, triangles_)) {
    program_ = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // A deleted shader lives on while attached, so the program keeps both until it is deleted
    // itself.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) throw std::runtime_error("synthetic frame program does not link");

    // A grid of quads as near to square on screen as the count allows, covering the picture.
    const std::size_t quads = (triangles_ + 1) / 2;
    // For 1000 triangles at 540 × 960 there are 500 quads: sqrt(281.25) rounds to 17 columns, and
    // 30 rows follow, cells of about 32 × 32 pixels. The minimum of 1 keeps a very narrow picture
    // from dividing by zero below.
    const auto cols = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(quads) * width_ / height_))));
    const std::size_t rows = (quads + cols - 1) / cols;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(quads * 4);
    indices.reserve(quads * 6);
    for (std::size_t q = 0; q < quads; ++q) {
        const float x0 = -1.0f + 2.0f * static_cast<float>(q % cols) / static_cast<float>(cols);
        const float y0 = -1.0f + 2.0f * static_cast<float>(q / cols) / static_cast<float>(rows);
        const float x1 = x0 + 2.0f / static_cast<float>(cols), y1 = y0 + 2.0f / static_cast<float>(rows);
        // Depth runs from 0 to about 0.43, inside the clip range and nearer than the cleared
        // depth, so the quads pass the test.
        const float z = 0.5f * static_cast<float>(q % 7) / 7.0f;
        // Stays within 64 to 255, so it fits a byte: quad 5 gives 249, quad 6 wraps to 94.
        const auto shade = static_cast<std::uint8_t>(64 + (q * 37) % 192);
        const auto b = static_cast<std::uint32_t>(vertices.size());
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            vertices.push_back({x, y, z, shade, static_cast<std::uint8_t>(255 - shade), 128, 255});
        // Two triangles share the diagonal from b to b + 2. All four corners have one colour, so
        // flat shading gives the same result whichever vertex supplies it.
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // An odd count drops the last quad's second triangle: 5 triangles make 3 quads and 18 indices,
    // cut to 15.
    indices.resize(triangles_ * 3);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    // The vertex array records the index buffer binding, so this must happen while vao_ is bound.
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("synthetic frame target incomplete");
}

SyntheticFrame::~SyntheticFrame() {
    glDeleteFramebuffers(1, &fbo_);
    const GLuint renderbuffers[] = {color_, depth_};
    glDeleteRenderbuffers(2, renderbuffers);
    const GLuint buffers[] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Sets the state it relies on, since other code may have changed it in the same context. Scissor
// and depth mask also affect glClear, so they come before it.
void SyntheticFrame::draw() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, identity);
    glBindVertexArray(vao_);
    // The triangles in as many calls as asked, as even as they divide.
    for (std::size_t d = 0; d < drawCalls_; ++d) {
        // With 10 triangles in 3 calls the ranges are 0–3, 3–6 and 6–10. None is empty, because
        // there are never more calls than triangles; the second starts at byte 36.
        const std::size_t first = triangles_ * d / drawCalls_, last = triangles_ * (d + 1) / drawCalls_;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 3), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 3 * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ferlow::bench
