#include "engine/web/WebPlatform.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSnapshot.hpp"
#include "engine/web/WebText.hpp"

namespace engine {

namespace {
constexpr double kMaxPixelRatio = 2.0;
constexpr double kMaxLongSide = 1920.0;
constexpr const char* kCanvas = "#canvas";

WebPlatform* gPlatform = nullptr;

// The assets' later packages, fetched by the page beside the build (the page's locateFile names
// the hashed file): the page writes the bytes into a file of the memory file system and says
// so; the next frame hands them to Resources, so screens hear of an arrival inside a frame.
// A fetch that has not finished within a minute fails, so a player is never left waiting.
// clang-format off
EM_JS(void, webPackageFetch, (int id, const char* file, const char* into), {
    const name = UTF8ToString(file), target = UTF8ToString(into);
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), 60000);
    const url = Module.locateFile ? Module.locateFile(name, "") : name;
    fetch(url, {signal: controller.signal, credentials: "same-origin"}).then((reply) => {
        if (!reply.ok) throw new Error(reply.status + " " + reply.statusText);
        return reply.arrayBuffer();
    }).then((bytes) => {
        FS.writeFile(target, new Uint8Array(bytes));
        return "";
    }, (error) => (navigator.onLine ? String(error && error.message ? error.message : error)
                                    : "the browser is offline")).then((error) => {
        clearTimeout(timer);
        Module.ccall("ferlowPackageFetched", null, ["number", "string"], [id, error]);
    });
});
// clang-format on

struct PackageFetch {
    std::filesystem::path file;
    Resources::Arrival arrived;
    bool done = false;
    std::string error;
};
std::map<int, PackageFetch>& packageFetches() {
    static std::map<int, PackageFetch> fetches;
    return fetches;
}

void fetchPackage(const std::string& file, Resources::Arrival arrived) {
    static int nextId = 1;
    const int id = nextId++;
    PackageFetch& f = packageFetches()[id];
    f.file = "/tmp/ferlow-package-" + std::to_string(id);
    f.arrived = std::move(arrived);
    webPackageFetch(id, file.c_str(), f.file.c_str());
}

// Hands the finished fetches to Resources (at the start of a frame).
void deliverPackages() {
    auto& fetches = packageFetches();
    for (auto it = fetches.begin(); it != fetches.end();) {
        if (!it->second.done) {
            ++it;
            continue;
        }
        PackageFetch f = std::move(it->second);
        it = fetches.erase(it);
        std::optional<std::vector<uint8_t>> bytes;
        if (f.error.empty()) {
            FileRead read = readFile(f.file);
            if (read.ok())
                bytes.emplace(read.bytes.begin(), read.bytes.end());
            else
                f.error = read.reason;
            std::error_code ignored;
            std::filesystem::remove(f.file, ignored);
        }
        f.arrived(std::move(bytes), f.error);
    }
}

// The page's events, wired once the canvas exists. Each handler returns true when it took the
// event, so the browser does not scroll, zoom, select or emulate a mouse for it.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                     : 3;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) gPlatform->finger(t.identifier, float(t.targetX), float(t.targetY), phase);
    }
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0 : type == EMSCRIPTEN_EVENT_MOUSEUP ? 2 : 1;
    gPlatform->pointer(float(e->targetX), float(e->targetY), phase);
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
    // A notch is about 100 CSS pixels (or 3 lines) in every browser; trackpads send fractions.
    double steps = e->deltaMode == DOM_DELTA_PIXEL  ? -e->deltaY / 100.0
                   : e->deltaMode == DOM_DELTA_LINE ? -e->deltaY / 3.0
                                                    : -e->deltaY;
    if (steps != 0) gPlatform->wheel(float(e->mouse.targetX), float(e->mouse.targetY), float(steps));
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    return gPlatform->key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onChange(int, const void*, void*) {
    gPlatform->wake();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!e->hidden) gPlatform->wake();
    return EM_FALSE;
}

bool mapKey(const char* name, Key& out) {
    static const std::pair<const char*, Key> table[] = {{"Escape", Key::Escape},
                                                        {"Enter", Key::Enter},
                                                        {"Backspace", Key::Backspace},
                                                        {"Delete", Key::Delete},
                                                        {"ArrowLeft", Key::Left},
                                                        {"ArrowRight", Key::Right},
                                                        {"ArrowUp", Key::Up},
                                                        {"ArrowDown", Key::Down},
                                                        {"Home", Key::Home},
                                                        {"End", Key::End},
                                                        {"Tab", Key::Tab},
                                                        {" ", Key::Space},
                                                        {"u", Key::U},
                                                        {"U", Key::U},
                                                        {"z", Key::Z},
                                                        {"Z", Key::Z},
                                                        {"q", Key::Q},
                                                        {"Q", Key::Q},
                                                        {"Control", Key::Ctrl},
                                                        {"Meta", Key::Ctrl},
                                                        {"Shift", Key::Shift},
                                                        {"GoBack", Key::Escape}};
    for (const auto& [n, k] : table)
        if (std::strcmp(name, n) == 0) {
            out = k;
            return true;
        }
    return false;
}
}  // namespace

class WebPlatform::CanvasContext : public GpuContext {
public:
    explicit CanvasContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl) : gl_(gl) {}
    ~CanvasContext() override { emscripten_webgl_destroy_context(gl_); }
    bool makeCurrent() override {
        return emscripten_webgl_make_context_current(gl_) == EMSCRIPTEN_RESULT_SUCCESS;
    }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_;
};

WebPlatform::WebPlatform() {
    gPlatform = this;
}

WebPlatform::~WebPlatform() {
    close();
    if (gPlatform == this) gPlatform = nullptr;
}

bool WebPlatform::open(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;  // WebGL 2 is OpenGL ES 3.0
    attributes.minorVersion = 0;
    // Frames are drawn into the renderer's multisampled target, so the canvas needs neither.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attributes);
    if (gl <= 0) {
        error = "This browser cannot draw the game: WebGL 2 is not available";
        return false;
    }
    context_ = std::make_unique<CanvasContext>(gl);
    GpuContext::setWindowContext(context_.get());
    context_->makeCurrent();
    fitCanvas();
    if (!context_->renderer().ok()) {
        error = "Drawing not available: " + context_->renderer().error();
        return false;
    }
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    // Releases and moves are followed outside the canvas too, so a drag that leaves it ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                   reinterpret_cast<em_ui_callback_func>(onChange));
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    webText::install([this](const std::string& before, const std::string& after) { typed(before, after); });
    Resources::setPackageFetcher(fetchPackage);
    Log::info("Video: WebGL 2");
    lastTime_ = emscripten_get_now();
    return true;
}

void WebPlatform::close() {
    if (frame_) emscripten_cancel_main_loop();
    frame_ = {};
    webText::hide();
    if (context_) {
        GpuContext::setWindowContext(nullptr);
        if (context_->makeCurrent()) context_->releaseRenderer();
        context_.reset();
    }
}

void WebPlatform::fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    cssW = std::max(1.0, cssW);
    cssH = std::max(1.0, cssH);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    ratio = std::min(ratio, kMaxLongSide / std::max(cssW, cssH));
    glm::ivec2 size(std::max(1, int(std::lround(cssW * ratio))), std::max(1, int(std::lround(cssH * ratio))));
    pixelsPerCss_ = float(size.x / cssW);
    if (size == size_) return;
    size_ = size;
    emscripten_set_canvas_element_size(kCanvas, size.x, size.y);
    mustDraw_ = true;
}

glm::vec2 WebPlatform::pageOf(glm::vec2 canvasPoint) const {
    glm::vec2 screen = UiSnapshot::toScreen(canvasPoint);
    return {screen.x / pixelsPerCss_, (float(size_.y) - screen.y) / pixelsPerCss_};
}

glm::vec2 WebPlatform::toScreen(float cssX, float cssY) const {
    return {cssX * pixelsPerCss_, float(size_.y) - cssY * pixelsPerCss_};
}

void WebPlatform::wake() {
    if (!idle_) return;
    idle_ = false;
    unchangedFrames_ = 0;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void WebPlatform::pointer(float cssX, float cssY, int phase) {
    wake();
    glm::vec2 p = toScreen(cssX, cssY);
    if (phase == 1) {
        Input::queuePointerMove(p);
        if (buttonHeld_) Input::queueTouch(0, TouchPhase::Moved, p);
        return;
    }
    if ((phase == 0) == buttonHeld_) return;  // a release outside after none began here
    buttonHeld_ = phase == 0;
    Input::queuePointer(p, buttonHeld_);
    Input::queueTouch(0, buttonHeld_ ? TouchPhase::Began : TouchPhase::Ended, p);
}

void WebPlatform::finger(long id, float cssX, float cssY, int phase) {
    wake();
    glm::vec2 p = toScreen(cssX, cssY);
    // Fingers keep the smallest free slot while they touch, as on the desktop.
    int slot = -1;
    for (int i = 0; i < 10; ++i)
        if (fingerSlots_[i] && fingerIds_[i] == id) slot = i;
    if (slot < 0 && phase == 0)
        for (int i = 0; i < 10 && slot < 0; ++i)
            if (!fingerSlots_[i]) {
                slot = i;
                fingerSlots_[i] = 1;
                fingerIds_[i] = id;
            }
    if (slot < 0) return;
    TouchPhase touchPhase = phase == 0   ? TouchPhase::Began
                            : phase == 1 ? TouchPhase::Moved
                            : phase == 2 ? TouchPhase::Ended
                                         : TouchPhase::Canceled;
    Input::queueTouch(slot, touchPhase, p);
    // The first finger also drives the pointer.
    if (phase == 0 && primaryFinger_ < 0) {
        primaryFinger_ = id;
        Input::queuePointer(p, true);
    } else if (id == primaryFinger_) {
        if (phase >= 2) {
            Input::queuePointer(p, false);
            primaryFinger_ = -1;
        } else {
            Input::queuePointerMove(p);
        }
    }
    if (phase >= 2) fingerSlots_[slot] = 0;
}

void WebPlatform::wheel(float cssX, float cssY, float steps) {
    wake();
    glm::vec2 p = toScreen(cssX, cssY);
    Input::queueScroll(steps);
    // Over a widget the wheel scrolls it; over the world it zooms like a pinch.
    if (!EventSystem::isPointerOverUi(p)) Input::queuePinch(p, std::clamp(1.0f + 0.1f * steps, 0.5f, 2.0f));
}

bool WebPlatform::key(const char* name, bool down, bool repeat) {
    wake();
    // While the HTML input has the focus it does the typing; only the keys that leave or confirm
    // the field come through.
    if (webText::focused() && std::strcmp(name, "Enter") != 0 && std::strcmp(name, "Escape") != 0 &&
        std::strcmp(name, "Tab") != 0)
        return false;
    Key k;
    if (!mapKey(name, k)) return false;
    // Held keys repeat as fresh presses for editing keys (a held Backspace keeps deleting).
    if (down && repeat) Input::queueKey(k, false);
    Input::queueKey(k, down);
    return true;
}

void WebPlatform::typed(const std::string& before, const std::string& after) {
    wake();
    // The input is edited at its end by phones' keyboards almost always; anything else (a
    // correction in the middle, a paste over a selection) goes over as the whole new text.
    std::size_t common = 0;
    while (common < before.size() && common < after.size() && before[common] == after[common]) ++common;
    while (common > 0 && (static_cast<unsigned char>(before[common]) & 0xC0) == 0x80) --common;
    for (std::size_t i = common; i < before.size(); ++i)
        if ((static_cast<unsigned char>(before[i]) & 0xC0) != 0x80) {
            Input::queueKey(Key::Backspace, true);
            Input::queueKey(Key::Backspace, false);
        }
    if (common < after.size()) Input::queueText(after.substr(common));
}

void WebPlatform::syncTextField() {
    auto* field = dynamic_cast<InputField*>(EventSystem::selected());
    if (!EventSystem::wantsTextInput() || !field) {
        if (textShown_) webText::hide();
        textShown_ = false;
        return;
    }
    auto* rt = field->object().component<RectTransform>();
    if (!rt) return;
    Rect r = rt->rect();
    glm::mat3 m = rt->canvasMatrix();
    glm::vec2 a = Canvas::canvasToScreen(glm::vec2(m * glm::vec3(r.min(), 1.0f)));
    glm::vec2 b = Canvas::canvasToScreen(glm::vec2(m * glm::vec3(r.max(), 1.0f)));
    float left = std::min(a.x, b.x) / pixelsPerCss_, right = std::max(a.x, b.x) / pixelsPerCss_;
    float top = (float(size_.y) - std::max(a.y, b.y)) / pixelsPerCss_;
    float bottom = (float(size_.y) - std::min(a.y, b.y)) / pixelsPerCss_;
    // The game's filter has the last word: its text goes back into the input.
    if (!textShown_ || field->text() != fieldText_) {
        fieldText_ = field->text();
        webText::setValue(fieldText_);
    }
    webText::show(left, top, right - left, bottom - top, !textShown_);
    textShown_ = true;
}

float WebPlatform::frameDelta() {
    double now = emscripten_get_now();
    double dt = (now - lastTime_) / 1000.0;
    lastTime_ = now;
    // A tab in the background pauses the frames: that must not become a giant game step.
    return float(std::clamp(dt, 0.0, 0.1));
}

void WebPlatform::pollEvents() {
    // The events themselves arrived through the handlers above, between frames.
    fitCanvas();
    deliverPackages();
}

void WebPlatform::render() {
    if (!context_ || !context_->makeCurrent()) return;
    syncTextField();
    FrameRenderer::build(drawn_, size_.x, size_.y);
    const FrameSignature signature = frameSignature(drawn_);
    const double now = emscripten_get_now() / 1000.0;
    const bool sceneChanged = mustDraw_ || signature.scene != shown_.scene;
    ambientWait_ = 0;
    if (!sceneChanged) {
        ++unchangedFrames_;
        if (signature.ambient == shown_.ambient) return;
        // The canvas is drawn whole each time (its buffer is not kept between frames), so an
        // ambient change costs a full frame: shown at ten frames a second.
        const double interval = 0.1;
        if (now - shownAt_ < interval) {
            ambientWait_ = interval - (now - shownAt_);
            return;
        }
    } else {
        unchangedFrames_ = 0;
    }
    // The start-up scene's frame has nothing in it: the first picture is the first real scene's.
    if (!pictureShown_ && drawn_.passCount == 0 && drawn_.ui.commands.empty()) return;
    context_->renderer().draw(drawn_, 0);
    // The page hears of the first picture, and counts the frames drawn (bench/web.sh reads them).
    // clang-format off
    EM_ASM({
        Module.framesDrawn = (Module.framesDrawn || 0) + 1;
        if (Module.framesDrawn === 1 && Module.onFirstPicture) Module.onFirstPicture();
    });
    // clang-format on
    pictureShown_ = true;
    shown_ = signature;
    shownAt_ = now;
    mustDraw_ = false;
}

void WebPlatform::endFrame() {
    // The browser presents what was drawn when the animation frame returns. Half a second of
    // unchanged frames: the loop slows to a timer until input (or an ambient change) is due.
    if (unchangedFrames_ > 30 && !idle_) {
        idle_ = true;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 100);
    }
    if (idle_ && ambientWait_ > 0)
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                        std::clamp(int(std::ceil(ambientWait_ * 1000)), 1, 100));
}

bool WebPlatform::screenshot(const std::string& path) {
    return writeScreenshot(path, size_.x, size_.y);
}

void WebPlatform::onAnimationFrame(void* self) {
    static_cast<WebPlatform*>(self)->tick();
}

void WebPlatform::tick() {
    if (frame_ && !frame_()) {
        emscripten_cancel_main_loop();
        frame_ = {};
    }
}

void WebPlatform::driveFrames(std::function<bool()> frame) {
    frame_ = std::move(frame);
    // Never returns: the browser calls tick() on its animation frames from here on.
    emscripten_set_main_loop_arg(&WebPlatform::onAnimationFrame, this, 0, EM_TRUE);
}

}  // namespace engine

// Where a point of the 1080x1920 canvas (origin top left, as input scripts name points) lies on
// the page, in CSS pixels from the canvas element's top left: browser tests touch the page there.
extern "C" EMSCRIPTEN_KEEPALIVE float ferlowPageX(float x, float y) {
    return engine::gPlatform ? engine::gPlatform->pageOf({x, y}).x : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE float ferlowPageY(float x, float y) {
    return engine::gPlatform ? engine::gPlatform->pageOf({x, y}).y : 0;
}

// A later package's fetch has ended (error empty: its bytes are in its file).
extern "C" EMSCRIPTEN_KEEPALIVE void ferlowPackageFetched(int id, const char* error) {
    auto it = engine::packageFetches().find(id);
    if (it == engine::packageFetches().end()) return;
    it->second.done = true;
    it->second.error = error ? error : "";
    if (engine::gPlatform) engine::gPlatform->wake();
}
