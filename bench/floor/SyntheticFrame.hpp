#pragma once
// The floor under a frame of the game: the same number of triangles in the same number of draw
// calls, at the same size, drawn as plainly as this GL can draw them. The triangles tile the
// picture once as a grid of quads (every pixel covered, none twice), with a depth test against a
// depth-only buffer and one colour per quad straight from its vertices; a frame clears colour and
// depth once and is waited for to the end, as the game's frames are in the benchmarks. What is
// left between the game's frame and this one is the game's own doing: its update, its scenery's
// vertex work, its shaders, its overdraw.
#include <cstddef>

namespace ferlow::bench {

class SyntheticFrame {
public:
    // Made in the current GL context, which must stay current while it is used.
    SyntheticFrame(int width, int height, std::size_t triangles, std::size_t drawCalls);
    ~SyntheticFrame();
    SyntheticFrame(const SyntheticFrame&) = delete;
    SyntheticFrame& operator=(const SyntheticFrame&) = delete;

    // Draws the frame into its own picture and waits until the GL has finished it.
    void draw();
    // What a frame drew: triangles and draw calls, as asked.
    std::size_t triangles() const { return triangles_; }
    std::size_t drawCalls() const { return drawCalls_; }

private:
    int width_, height_;
    std::size_t triangles_, drawCalls_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace ferlow::bench
