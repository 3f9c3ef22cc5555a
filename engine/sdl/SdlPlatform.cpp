#include "engine/sdl/SdlPlatform.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/FrameSignature.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/sdl/AreaGroups.hpp"
#include "engine/sdl/SdlWindowPlacement.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

namespace {
// Hands the allocator's free pages back to the system: glibc keeps what a program frees inside
// its heap, and building a level frees a lot (merged meshes before their final size, the GL
// driver's compile work), so the resident size stays at its peak unless asked.
void releaseFreeMemory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// What the libraries print on stderr while SDL looks for a display. Without one, SDL's drivers
// try their luck in turn and one of them prints its own complaint ("XDG_RUNTIME_DIR is invalid or
// not set in the environment") before the game can say what is wrong, and it reads like the
// cause. The lines are held back and passed on only once a display was found; without one they
// go to the log (off unless --log-level asks for it).
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) ::dup2(::fileno(held_), STDERR_FILENO);
    }
    ~HeldStderr() { release(true); }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // Puts stderr back; the held lines go to it (passOn) or to the log.
    void release(bool passOn) {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        std::string text;
        std::rewind(held_);
        char chunk[512];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, held_)) > 0;) text.append(chunk, n);
        std::fclose(held_);
        held_ = nullptr;
        if (passOn) {
            std::fwrite(text.data(), 1, text.size(), stderr);
            return;
        }
        for (size_t at = 0; at < text.size();) {
            size_t end = std::min(text.find('\n', at), text.size());
            if (end > at) Log::info("While looking for a display: " + text.substr(at, end - at));
            at = end + 1;
        }
    }

private:
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

// Keeps every library loaded now (the GL driver among them) for the rest of the process. SDL
// unloads the GL stack with its last window; Mesa's driver keeps one-time state that live
// pointers lead into, and a later window would only load it all again.
void pinLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const auto& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

SdlPlatform::WindowContext::WindowContext(SDL_Window* window, SDL_GLContext gl) : window_(window), gl_(gl) {}

bool SdlPlatform::WindowContext::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, gl_) == 0;
}

SdlPlatform::SdlPlatform(int width, int height) : width_(width), height_(height) {}

SdlPlatform::~SdlPlatform() {
    close();
}

bool SdlPlatform::open(std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // we map touches ourselves
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // OpenGL ES through EGL on X11 as on Wayland: the same libraries as the off-screen frames.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    HeldStderr held;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        held.release(false);
        error = std::string("No display available (") + SDL_GetError() +
                "). Run with --headless, or under a virtual display such as xvfb-run.";
        return false;
    }
    sdlInitialised_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; a window that nobody can
    // see must not pass for a running game. Only an explicit SDL_VIDEODRIVER may choose them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        held.release(false);
        error = "No display available. Run with --headless, or under a virtual display such as xvfb-run.";
        return false;
    }
    held.release(true);
    // One window, made for GL from the start: nothing else recreates it, so it never flashes.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into the renderer's multisampled target, so the window needs neither.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window_ = SdlWindowPlacement::create(appIdentity().title.c_str(),
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI,
                                         rememberPlacement);
    if (!window_) {
        error = std::string("Window not created: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("No OpenGL ES 3 context for the window: ") + SDL_GetError();
        return false;
    }
    pinLoadedLibraries();
    context_ = std::make_unique<WindowContext>(window_, gl_);
    GpuContext::setWindowContext(context_.get());
    context_->makeCurrent();
    if (!context_->renderer().ok()) {
        error = "Drawing not available: " + context_->renderer().error();
        return false;
    }
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    choosePresent(driver);
    Log::info(std::string("Video: ") + (driver ? driver : "?") + ", OpenGL ES, " +
              (context_->renderer().samples() > 0
                   ? std::to_string(context_->renderer().samples()) + "x multisampling"
                   : std::string("no multisampling")) +
              (vsync_ ? " (vsync)" : ""));
    SDL_StopTextInput();
    lastCounter_ = frameStart_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlPlatform::choosePresent(const char* driver) {
    // A CPU rasteriser's picture is in main memory already: on X11 the changed rectangle goes
    // to the window directly, with no GL copy into a back buffer and no whole-window swap.
    if (context_->renderer().software()) areaPresent_ = X11AreaPresent::open(window_);
    if (areaPresent_) return;
    // Elsewhere the back buffer is swapped; the damage tells the server (or compositor) which
    // part changed. Only on X11, where SDL's swap is EGL's plain swap: SDL's Wayland swap does
    // its own pacing around it.
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    EGLDisplay display = eglGetCurrentDisplay();
    const char* ext = display != EGL_NO_DISPLAY ? eglQueryString(display, EGL_EXTENSIONS) : nullptr;
    if (ext && std::strstr(ext, "EGL_KHR_swap_buffers_with_damage"))
        swapWithDamage_ = eglGetProcAddress("eglSwapBuffersWithDamageKHR");
    else if (ext && std::strstr(ext, "EGL_EXT_swap_buffers_with_damage"))
        swapWithDamage_ = eglGetProcAddress("eglSwapBuffersWithDamageEXT");
}

void SdlPlatform::close() {
    areaPresent_.reset();
    swapWithDamage_ = nullptr;
    if (rememberPlacement) SdlWindowPlacement::remember(window_);
    if (context_) {
        GpuContext::setWindowContext(nullptr);
        if (context_->makeCurrent()) context_->releaseRenderer();
        context_.reset();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlInitialised_ = false;
}

glm::ivec2 SdlPlatform::screenSize() const {
    int w = width_, h = height_;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

glm::vec2 SdlPlatform::toScreen(float x, float y) const {
    int ww = width_, wh = height_;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    glm::ivec2 px = screenSize();
    float sx = static_cast<float>(px.x) / std::max(1, ww), sy = static_cast<float>(px.y) / std::max(1, wh);
    return {x * sx, static_cast<float>(px.y) - y * sy};
}

bool SdlPlatform::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::setFullscreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int SdlPlatform::fingerSlot(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int slot = 0;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (auto& [k, v] : fingers_)
            if (v == slot) taken = true;
        if (!taken) break;
    }
    fingers_[id] = slot;
    return slot;
}

namespace {
bool mapKey(SDL_Keycode k, Key& out) {
    switch (k) {
        case SDLK_ESCAPE:
            out = Key::Escape;
            return true;
        case SDLK_AC_BACK:
            out = Key::Escape;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDLK_BACKSPACE:
            out = Key::Backspace;
            return true;
        case SDLK_DELETE:
            out = Key::Delete;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_HOME:
            out = Key::Home;
            return true;
        case SDLK_END:
            out = Key::End;
            return true;
        case SDLK_TAB:
            out = Key::Tab;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_F11:
            out = Key::F11;
            return true;
        case SDLK_u:
            out = Key::U;
            return true;
        case SDLK_z:
            out = Key::Z;
            return true;
        case SDLK_q:
            out = Key::Q;
            return true;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            out = Key::Ctrl;
            return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            out = Key::Shift;
            return true;
        default:
            return false;
    }
}
}  // namespace

void SdlPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // A window uncovered or shown again has lost what it showed: put the picture back.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                mustDraw_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            glm::vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Input::queuePointer(p, down);
            Input::queueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            glm::vec2 p = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::queuePointerMove(p);
            if (e.motion.state & SDL_BUTTON_LMASK) Input::queueTouch(0, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float steps = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0.0f) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            glm::vec2 p = toScreen(static_cast<float>(mx), static_cast<float>(my));
            Input::queueScroll(steps);
            // Over a widget the wheel scrolls it; over the world it zooms like a pinch.
            if (!EventSystem::isPointerOverUi(p))
                Input::queuePinch(p, std::clamp(1.0f + 0.1f * steps, 0.5f, 2.0f));
            break;
        }
        case SDL_MULTIGESTURE: {
            // Trackpads that report only the gesture; real touch screens send fingers too.
            if (!fingers_.empty() || std::fabs(e.mgesture.dDist) < 1e-4f) break;
            glm::ivec2 px = screenSize();
            glm::vec2 c(e.mgesture.x * px.x, (1.0f - e.mgesture.y) * px.y);
            Input::queuePinch(c, std::clamp(1.0f + e.mgesture.dDist * 4.0f, 0.5f, 2.0f));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            glm::ivec2 px = screenSize();
            glm::vec2 p(e.tfinger.x * px.x, (1.0f - e.tfinger.y) * px.y);
            int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            Input::queueTouch(slot, phase, p);
            if (e.type == SDL_FINGERDOWN && !hasPrimary_) {
                hasPrimary_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                Input::queuePointer(p, true);
            } else if (hasPrimary_ && e.tfinger.fingerId == primaryFinger_) {
                if (e.type == SDL_FINGERUP) {
                    Input::queuePointer(p, false);
                    hasPrimary_ = false;
                } else {
                    Input::queuePointerMove(p);
                }
            }
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Ctrl+V (Cmd+V on a Mac) pastes into the field being edited, as typing would.
            if (e.type == SDL_KEYDOWN && textInput_ && e.key.keysym.sym == SDLK_v &&
                (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
                if (char* pasted = SDL_GetClipboardText()) {
                    Input::queueText(pasted);
                    SDL_free(pasted);
                }
                break;
            }
            Key k;
            if (!mapKey(e.key.keysym.sym, k)) break;
            if (e.type == SDL_KEYDOWN && k == Key::F11 && !e.key.repeat) setFullscreen(!fullscreen());
            // Held keys repeat as fresh presses for editing keys (a held Backspace keeps deleting).
            if (e.type == SDL_KEYDOWN && e.key.repeat) Input::queueKey(k, false);
            Input::queueKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            Input::queueText(e.text.text);
            break;
        default:
            break;
    }
}

void SdlPlatform::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    bool want = EventSystem::wantsTextInput();
    if (want != textInput_) {
        textInput_ = want;
        if (want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

float SdlPlatform::frameDelta() {
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    frameStart_ = now;
    // A long stall (a dragged window, a debugger) must not become a giant game step.
    return static_cast<float>(std::clamp(dt, 0.0, 0.1));
}

void SdlPlatform::render() {
    presented_ = false;
    if (!context_ || !context_->makeCurrent()) return;
    glm::ivec2 size = screenSize();
    FrameRenderer::build(frame_, size.x, size.y);
    // The same picture as the one on screen: nothing to draw, nothing to present.
    const FrameSignature signature = frameSignature(frame_);
    const Uint64 now = SDL_GetPerformanceCounter();
    const bool sceneChanged = mustDraw_ || size != shownSize_ || signature.scene != shown_.scene;
    ambientWait_ = 0;
    if (!sceneChanged) {
        ++unchangedFrames_;
        if (signature.ambient == shown_.ambient) return;
    } else {
        unchangedFrames_ = 0;
    }
    // Ambient changes alone are drawn anew only where the ambient parts were and now are, in a
    // few groups (parts far apart are drawn apart), at a reduced rate that follows what a redraw
    // costs: smoke, rotors or the goal's arrow cover small rectangles, shown ten times a second;
    // weather over most of the picture is a whole redraw, shown five times a second. Falling snow
    // still reads as falling at that rate: a flake moves about its own size between two pictures
    // (at four a second it would jump further than that and seem to blink from place to place).
    ambientParts(frame_, parts_);
    if (!sceneChanged) {
        std::vector<PixelRect> changed = shownParts_;
        changed.insert(changed.end(), parts_.begin(), parts_.end());
        // A group costs a pass over the scene's parts of its own: parts closer than about a
        // 64-pixel square's worth of pixels share one.
        groups_ = groupAreas(changed, 4, 64 * 64);
        long covered = 0;
        for (const PixelRect& g : groups_) covered += static_cast<long>(g.w) * g.h;
        wide_ = covered * 2 > static_cast<long>(size.x) * size.y;
        const double interval = wide_ ? 1.0 / 5.0 : 0.1;
        const double elapsed =
            static_cast<double>(now - shownAt_) / static_cast<double>(SDL_GetPerformanceFrequency());
        if (elapsed < interval) {
            ambientWait_ = interval - elapsed;
            return;
        }
    } else {
        groups_ = {PixelRect{0, 0, size.x, size.y}};
    }
    // The start-up scene's frame has nothing in it: the first picture to go to the window is
    // the first real scene's.
    if (!pictureShown_ && frame_.passCount == 0 && frame_.ui.commands.empty()) return;
    GlRenderer& renderer = context_->renderer();
    // Ambient changes alone go over a kept picture of the rest of the scene where the renderer
    // can do that: it then draws only them, the cameras after theirs and the canvas, not the
    // scene under them; in their groups, or whole when they cover most of the picture (weather).
    const bool overKept =
        !sceneChanged && renderer.drawAmbient(frame_, signature.scene, areaPresent_ != nullptr,
                                              wide_ ? std::vector<PixelRect>{} : groups_);
    if (areaPresent_) {
        // Every group is drawn before any is read back: the rasteriser's threads then wake once
        // for all of them.
        if (!overKept)
            for (const PixelRect& g : groups_)
                renderer.drawOffscreen(frame_, sceneChanged ? std::nullopt : std::optional<PixelRect>(g));
        for (const PixelRect& g : groups_) {
            if (areaPresent_->present(renderer, g, size.x, size.y)) continue;
            // The server would not take the picture this way: swap from now on, starting whole.
            Log::warning("Video: shared-memory presents refused; swapping the whole window instead");
            areaPresent_.reset();
            groups_ = {PixelRect{0, 0, size.x, size.y}};
            break;
        }
    }
    if (!areaPresent_) {
        // One swap shows everything: the groups' bounding box is drawn anew.
        std::optional<PixelRect> area;
        if (!sceneChanged) {
            area = PixelRect{};
            for (const PixelRect& g : groups_) area = unite(*area, g);
        }
        if (!overKept) renderer.draw(frame_, 0, area);
        damage_ = area;
        presented_ = true;
    }
    pictureShown_ = true;
    shownParts_.swap(parts_);
    shown_ = signature;
    shownSize_ = size;
    shownAt_ = now;
    mustDraw_ = false;
}

void SdlPlatform::endFrame() {
    if (!context_) return;
    if (presented_) swap();
    // A window that has shown the same picture for half a second waits for input (or a tenth
    // of a second, so timers and slow changes still run; or less, until an ambient change is
    // due) instead of ticking at 60 frames.
    if (unchangedFrames_ > 30) {
        // Coming to rest after a change (a scene built, a popup opened) is when the memory its
        // building used and let go is not needed again soon: the allocator hands back its free
        // pages, which it otherwise keeps for the life of the process, and the present its
        // window-sized image (at rest only the small areas of smoke or a rotor go to the window).
        if (unchangedFrames_ == 31) {
            releaseFreeMemory();
            if (areaPresent_) areaPresent_->release();
        }
        const int due = ambientWait_ > 0 ? static_cast<int>(std::ceil(ambientWait_ * 1000.0)) : 100;
        SDL_WaitEventTimeout(nullptr, std::clamp(due, 1, 100));
        return;
    }
    // Nothing waits before the first picture: the start-up scene only hands over to the first
    // real one.
    if (targetFps <= 0 || !pictureShown_) return;
    // Sleep out the rest of the frame (never spin). With working vsync the swap has already
    // waited and nothing is left; some drivers claim vsync and do not wait, and a frame that
    // presents nothing does not wait at all.
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / freq;
    double left = 1.0 / targetFps - spent;
    if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

void SdlPlatform::swap() {
    // The whole picture is in the back buffer either way: the damage only says what changed.
    if (swapWithDamage_ && damage_) {
        const EGLint rect[4] = {damage_->x, damage_->y, damage_->w, damage_->h};
        auto swapDamaged = reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(swapWithDamage_);
        if (swapDamaged(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), rect, 1)) return;
    }
    SDL_GL_SwapWindow(window_);
}

bool SdlPlatform::screenshot(const std::string& path) {
    glm::ivec2 s = screenSize();
    return writeScreenshot(path, s.x, s.y);
}

}  // namespace engine
