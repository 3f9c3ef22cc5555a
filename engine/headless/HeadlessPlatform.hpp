#pragma once
// The back end for tests, tools and servers: no window, a fixed time step of 1/60 s, frames as
// fast as the machine runs. Screenshots render off-screen.
#include "engine/core/Platform.hpp"

namespace engine {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(glm::ivec2 size = {1080, 1920}, float step = 1.0f / 60.0f)
        : size_(size), step_(step) {}
    float frameDelta() override { return step_; }
    glm::ivec2 screenSize() const override { return size_; }
    bool headless() const override { return true; }
    void setScreenSize(glm::ivec2 size) { size_ = size; }
    bool screenshot(const std::string& path) override;

private:
    glm::ivec2 size_;
    float step_;
};

}  // namespace engine
