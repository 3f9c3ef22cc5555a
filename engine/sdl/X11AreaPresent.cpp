#include "engine/sdl/X11AreaPresent.hpp"

#include <algorithm>
#include <cstring>

#include "engine/render/GlRenderer.hpp"

// Last: Xlib's macros (None, Bool, Status) would clash with the engine's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace engine {

struct X11AreaPresent::Handles {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
};

namespace {
// An X error while attaching the segment (a server that cannot map it) is an answer, not a
// reason to end the program, which is what Xlib's default handler would do.
bool gRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
    gRefused = true;
    return 0;
}
}  // namespace

std::unique_ptr<X11AreaPresent> X11AreaPresent::open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return open(info.info.x11.display, info.info.x11.window);
}

std::unique_ptr<X11AreaPresent> X11AreaPresent::open(Display* display, unsigned long window) {
    auto x = std::make_unique<Handles>();
    x->display = display;
    x->window = window;
    if (!XShmQueryExtension(x->display)) return nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, x->window, &attributes)) return nullptr;
    // The pixels are written as blue, green, red, unused bytes: the layout of every 24-bit
    // true-colour visual on a little-endian server; other visuals keep the swap.
    const Visual* v = attributes.visual;
    if ((attributes.depth != 24 && attributes.depth != 32) || v->red_mask != 0xff0000 ||
        v->green_mask != 0xff00 || v->blue_mask != 0xff || ImageByteOrder(x->display) != LSBFirst)
        return nullptr;
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    return std::unique_ptr<X11AreaPresent>(new X11AreaPresent(std::move(x)));
}

X11AreaPresent::X11AreaPresent(std::unique_ptr<Handles> handles) : x_(std::move(handles)) {}

X11AreaPresent::~X11AreaPresent() {
    dropImage();
    XFreeGC(x_->display, x_->gc);
}

void X11AreaPresent::dropImage() {
    if (!x_->image) return;
    XShmDetach(x_->display, &x_->shm);
    XSync(x_->display, False);
    XDestroyImage(x_->image);  // the data is the segment's, detached below, not Xlib's
    shmdt(x_->shm.shmaddr);
    x_->image = nullptr;
}

void X11AreaPresent::release() {
    dropImage();
}

bool X11AreaPresent::ensureImage(int width, int height) {
    if (x_->image && x_->image->width >= width && x_->image->height >= height) return true;
    // As large as both the old and the new area need, so areas of other shapes in turn do not
    // make one image after another.
    if (x_->image) {
        width = std::max(width, x_->image->width);
        height = std::max(height, x_->image->height);
    }
    dropImage();
    XImage* image =
        XShmCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, nullptr, &x_->shm,
                        static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
        XDestroyImage(image);
        return false;
    }
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    x_->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = x_->shm.shmid >= 0 ? shmat(x_->shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (x_->shm.shmid >= 0) shmctl(x_->shm.shmid, IPC_RMID, nullptr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    x_->shm.shmaddr = image->data = static_cast<char*>(memory);
    x_->shm.readOnly = False;
    gRefused = false;
    XSync(x_->display, False);
    auto previous = XSetErrorHandler(noteRefusal);
    const bool attached = XShmAttach(x_->display, &x_->shm) && XSync(x_->display, False) && !gRefused;
    XSetErrorHandler(previous);
    // Marked for removal now: the segment goes when both sides have let go of it, even if the
    // program dies.
    shmctl(x_->shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        XDestroyImage(image);
        shmdt(memory);
        return false;
    }
    x_->image = image;
    return true;
}

bool X11AreaPresent::present(GlRenderer& renderer, const PixelRect& area, int width, int height) {
    const int x0 = std::clamp(area.x, 0, width), y0 = std::clamp(area.y, 0, height);
    const int x1 = std::clamp(area.x + area.w, x0, width), y1 = std::clamp(area.y + area.h, y0, height);
    if (x1 == x0 || y1 == y0) return true;
    const PixelRect clipped{x0, y0, x1 - x0, y1 - y0};
    if (!ensureImage(clipped.w, clipped.h)) return false;
    // GL reads straight into the image's top left corner, its bottom row first, where the area's
    // top row goes; the rows then change places (and bytes to blue, green, red) in the image.
    XImage* image = x_->image;
    const int top = height - y1;
    const size_t stride = static_cast<size_t>(image->bytes_per_line),
                 rowBytes = static_cast<size_t>(clipped.w) * 4;
    auto* first = reinterpret_cast<std::uint8_t*>(image->data);
    if (!renderer.readArea(clipped, first, image->bytes_per_line / 4)) return false;
    auto toServer = [](std::uint8_t* p, size_t bytes) {
        for (size_t i = 0; i < bytes; i += 4) {
            std::swap(p[i], p[i + 2]);
            p[i + 3] = 0xff;  // opaque on a 32-bit visual too
        }
    };
    row_.resize(rowBytes);
    for (int r = 0, q = clipped.h - 1; r <= q; ++r, --q) {
        std::uint8_t* a = first + static_cast<size_t>(r) * stride;
        std::uint8_t* b = first + static_cast<size_t>(q) * stride;
        if (a != b) {
            std::memcpy(row_.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, row_.data(), rowBytes);
            toServer(b, rowBytes);
        }
        toServer(a, rowBytes);
    }
    XShmPutImage(x_->display, x_->window, x_->gc, image, 0, 0, x0, top, static_cast<unsigned>(clipped.w),
                 static_cast<unsigned>(clipped.h), False);
    // The server reads the segment after the request arrives: wait for it before the next frame
    // writes there again.
    XSync(x_->display, False);
    return true;
}

}  // namespace engine
