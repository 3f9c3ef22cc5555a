#pragma once
// The size of the picture being drawn. Normally the screen; an off-screen frame (a screenshot
// at another size) sets an override for the time it draws, so cameras and the canvas lay out
// for the picture rather than for the window.
#include <optional>
#include <utility>

namespace engine {

class RenderTarget {
public:
    static int width();
    static int height();

    // Overrides the size while it lives.
    class Scope {
    public:
        Scope(int width, int height);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::optional<std::pair<int, int>> previous_;
    };
};

}  // namespace engine
