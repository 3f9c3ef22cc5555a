#pragma once
// The browser back end: the page's canvas with a WebGL 2 context (the engine's OpenGL ES 3
// renderer draws in it unchanged), the page's touches, mouse, wheel and keys mapped into
// engine::Input as the desktop maps SDL's, and frames on the browser's animation frames.
//
// Frames: the browser calls frame() on each animation frame. A frame that would look like the
// one on screen is not drawn (the canvas keeps showing the last one); after half a second of
// such frames the loop drops to ten frames a second on a timer and goes back to animation
// frames at the next input, so an idle page costs next to nothing. Ambient changes alone (smoke,
// weather) are drawn at most ten times a second, six when they cover most of the picture.
//
// Render size: the canvas's CSS size times the device pixel ratio, with the ratio capped at 2
// and the long side at 1920 pixels (the canvas's reference height): a phone of ratio 3 draws
// (2/3)² = 44 % of its native pixels, which keeps a software or phone GPU smooth, at a slight
// softness that the game's flat shapes hide.
//
// Text: while a field of the game wants typing, an HTML input lies over it (so a phone's own
// keyboard comes up and its suggestions, accents and paste work); what the player types there
// goes to the game's field as typed text and Backspaces, and the field's own text (after the
// game's filter) is written back into the input.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Platform.hpp"
#include "engine/render/Frame.hpp"
#include "engine/render/FrameSignature.hpp"
#include "engine/render/GpuContext.hpp"

namespace engine {

class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;

    bool open(std::string& error) override;
    void pollEvents() override;
    float frameDelta() override;
    void render() override;
    void endFrame() override;
    bool quitRequested() const override { return false; }
    glm::ivec2 screenSize() const override { return size_; }
    bool screenshot(const std::string& path) override;
    void close() override;

    bool drivesFrames() const override { return true; }
    void driveFrames(std::function<bool()> frame) override;

    // A frame with something in it has gone to the canvas.
    bool pictureShown() const { return pictureShown_; }

    // Called from the page's event handlers.
    void wake();
    void pointer(float cssX, float cssY, int phase);          // 0 down, 1 move (button held or not), 2 up
    void finger(long id, float cssX, float cssY, int phase);  // 0 began, 1 moved, 2 ended, 3 cancelled
    void wheel(float cssX, float cssY, float steps);
    bool key(const char* name, bool down, bool repeat);
    void typed(const std::string& before, const std::string& after);
    // A point of the canvas (1080x1920, origin top left) in CSS pixels on the page.
    glm::vec2 pageOf(glm::vec2 canvasPoint) const;

private:
    class CanvasContext;
    glm::vec2 toScreen(float cssX, float cssY) const;
    void fitCanvas();
    void syncTextField();
    void tick();
    static void onAnimationFrame(void* self);

    std::unique_ptr<CanvasContext> context_;
    std::function<bool()> frame_;
    glm::ivec2 size_{1, 1};
    float pixelsPerCss_ = 1;
    Frame drawn_;
    FrameSignature shown_;
    double lastTime_ = 0, shownAt_ = 0;
    bool mustDraw_ = true, pictureShown_ = false, idle_ = false, buttonHeld_ = false;
    int unchangedFrames_ = 0;
    double ambientWait_ = 0;
    bool textShown_ = false;
    std::string fieldText_;  // the game field's text as last written into the HTML input
    long primaryFinger_ = -1;
    int fingerSlots_[10] = {};
    long fingerIds_[10] = {};
};

}  // namespace engine
