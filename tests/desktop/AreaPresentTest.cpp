// The window's own present on a software GL: rectangles of the renderer's picture put straight
// into an X11 window, read back from a virtual display (Xvfb) of the test's own.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/sdl/X11AreaPresent.hpp"

// Last: Xlib's macros would clash with the engine's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

constexpr int kWidth = 64, kHeight = 48, kBottom = 13;

// An Xvfb of the test's own, gone with the fixture. Each try names a display number (spread by
// the process id, so parallel tests rarely meet) and waits for the server to say it is ready on
// it; a number another server holds makes ours exit, and the next try takes another.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int attempt = 0; attempt < 8 && name.empty(); ++attempt) {
            const int number = 2000 + static_cast<int>((getpid() * 7 + attempt * 131) % 20000);
            if (start(number)) {
                name = ":" + std::to_string(number);
            } else {
                stop();
            }
        }
    }
    ~VirtualDisplay() { stop(); }
    std::string name;  // empty when Xvfb did not start

private:
    bool start(int number) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string display = ":" + std::to_string(number), fd = std::to_string(fds[1]);
        // -noreset: by default a server resets whenever its last client leaves.
        const char* argv[] = {"Xvfb",       display.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                              "320x240x24", "-nolisten",     "tcp",        "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Our server writes the number and then a line end once it holds the display and accepts
        // clients (the pipe must stay open for both: a server that cannot write the line end
        // stops); one that found the display taken exits without a word.
        std::string said;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ && said.find('\n') == std::string::npos && poll(&p, 1, 10000) == 1 &&
               read(fds[0], &c, 1) == 1)
            said += c;
        close(fds[0]);
        return said.find('\n') != std::string::npos && std::atoi(said.c_str()) == number;
    }
    void stop() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    pid_t pid_ = 0;
};

class AreaPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.name.empty()) << "Xvfb did not start (scripts/install-deps test installs it)";
        x = XOpenDisplay(display.name.c_str());
        ASSERT_NE(x, nullptr) << "no connection to Xvfb on " << display.name;
        xWindow = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, kWidth, kHeight, 0, 0, 0);
        XSelectInput(x, xWindow, ExposureMask);
        XMapWindow(x, xWindow);
        XEvent e;
        XWindowEvent(x, xWindow, ExposureMask, &e);  // mapped and on screen
        std::string error;
        gpu = engine::GpuContext::acquire(error);
        ASSERT_NE(gpu, nullptr) << error;
    }
    void TearDown() override {
        if (x) XCloseDisplay(x);
    }
    // What the window shows, rows from the top, as RGBA.
    std::vector<std::uint8_t> windowPixels() {
        XSync(x, False);
        XImage* image = XGetImage(x, xWindow, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        std::vector<std::uint8_t> out;
        if (!image) return out;
        for (int row = 0; row < kHeight; ++row)
            for (int col = 0; col < kWidth; ++col) {
                const unsigned long p = XGetPixel(image, col, row);
                out.insert(out.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p), 255});
            }
        XDestroyImage(image);
        return out;
    }
    // The renderer's picture of the scene now, rows from the top.
    engine::Pixels draw(engine::HeadlessApp& app) {
        app.step();
        engine::FrameRenderer::build(frame, kWidth, kHeight);
        engine::Pixels pixels;
        EXPECT_TRUE(gpu->renderer().drawToPixels(frame, pixels));
        return pixels;
    }

    VirtualDisplay display;
    Display* x = nullptr;
    Window xWindow = 0;
    engine::GpuContext* gpu = nullptr;
    engine::Frame frame;
};

struct Boxes {
    engine::SceneObject *red, *blue;
};

Boxes scene() {
    engine::SceneObject& camera = engine::SceneObject::create("Camera");
    auto& cam = camera.addComponent<engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 1.5f;
    cam.backgroundColor = engine::Color(0.1f, 0.6f, 0.2f);
    camera.transform().setPosition({0, 0, -10});
    // Red above, blue below and to the right: a flipped or mirrored copy would not match.
    engine::SceneObject& red = engine::SceneObject::create("Red");
    red.transform().setPosition({-0.6f, 0.6f, 0});
    red.addComponent<engine::MeshRenderer>(engine::Mesh::box({0.8f, 0.5f, 1}),
                                           engine::Color(0.9f, 0.1f, 0.1f));
    engine::SceneObject& blue = engine::SceneObject::create("Blue");
    blue.transform().setPosition({0.8f, -0.5f, 0});
    blue.addComponent<engine::MeshRenderer>(engine::Mesh::box({0.6f, 0.6f, 1}),
                                            engine::Color(0.1f, 0.2f, 0.9f));
    return {&red, &blue};
}

TEST_F(AreaPresentTest, TheWholePictureArrivesUprightWithItsColours) {
    engine::HeadlessApp app({kWidth, kHeight});
    scene();
    const engine::Pixels picture = draw(app);
    auto present = engine::X11AreaPresent::open(x, xWindow);
    ASSERT_NE(present, nullptr) << "a local Xvfb offers shared memory and a 24-bit visual";
    ASSERT_TRUE(present->present(gpu->renderer(), {0, 0, kWidth, kHeight}, kWidth, kHeight));
    EXPECT_EQ(windowPixels(), picture.rgba);
}

// With the window-sized image of the first present kept, or let go of (as at rest) so that the
// area goes through an image of its own size.
class AreaPresentAfterRelease : public AreaPresentTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(ImageKeptOrLetGo, AreaPresentAfterRelease, ::testing::Values(false, true));

TEST_P(AreaPresentAfterRelease, OnlyTheAreaChangesAndAnAreaPastTheEdgeIsCut) {
    engine::HeadlessApp app({kWidth, kHeight});
    const Boxes boxes = scene();
    const engine::Pixels before = draw(app);
    auto present = engine::X11AreaPresent::open(x, xWindow);
    ASSERT_NE(present, nullptr);
    ASSERT_TRUE(present->present(gpu->renderer(), {0, 0, kWidth, kHeight}, kWidth, kHeight));
    if (GetParam()) present->release();

    // Both boxes move; only the area right of the middle and above the bottom 13 rows (origin
    // bottom left, an odd number of rows left), reaching past the picture's top and right edges, goes to the
    // window, which keeps the rest as it was.
    boxes.red->transform().setPosition({-0.6f, 0.1f, 0});
    boxes.blue->transform().setPosition({0.8f, 0.3f, 0});
    const engine::Pixels after = draw(app);
    ASSERT_NE(after.rgba, before.rgba);
    ASSERT_TRUE(present->present(gpu->renderer(), {kWidth / 2, kBottom, kWidth, kHeight}, kWidth, kHeight));
    const std::vector<std::uint8_t> shown = windowPixels();
    ASSERT_EQ(shown.size(), after.rgba.size());
    int wrongInside = 0, wrongOutside = 0, movedOutside = 0;
    for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col) {
            const size_t i = (static_cast<size_t>(row) * kWidth + static_cast<size_t>(col)) * 4;
            const bool inside = col >= kWidth / 2 && row < kHeight - kBottom;  // rows from the top
            const auto& expected = inside ? after.rgba : before.rgba;
            const bool same = std::equal(&shown[i], &shown[i] + 4, &expected[i]);
            (inside ? wrongInside : wrongOutside) += !same;
            if (!inside) movedOutside += !std::equal(&shown[i], &shown[i] + 4, &after.rgba[i]);
        }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_GT(movedOutside, 20);  // where the red box went, not shown yet

    // An area wholly outside the picture puts nothing and is no failure.
    EXPECT_TRUE(present->present(gpu->renderer(), {kWidth + 5, 0, 10, 10}, kWidth, kHeight));
}

}  // namespace
