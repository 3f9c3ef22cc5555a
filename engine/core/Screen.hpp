#pragma once
// The drawable area of the running application, in pixels.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
};

}  // namespace engine
