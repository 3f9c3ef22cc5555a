#include "engine/render/Texture.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace engine {

struct Texture::Ahead {
    enum class State { Queued, Decoding, Done, Taken };
    std::mutex m;
    std::condition_variable ready;
    State state = State::Queued;
    bool ok = false;
    Pixels pixels;
    std::string error;
};

// Two threads at most decode pictures ahead; they sleep while there is nothing to decode and are
// joined when the program ends. A texture dropped before its turn is skipped.
struct PictureWorkers {
    static constexpr size_t kThreads = 2;
    std::mutex m;
    std::condition_variable wake;
    std::deque<std::weak_ptr<const Texture>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;

    static PictureWorkers& instance() {
        static PictureWorkers workers;
        return workers;
    }
    ~PictureWorkers() {
        {
            std::lock_guard lock(m);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }
    void add(std::weak_ptr<const Texture> texture) {
        std::lock_guard lock(m);
        if (stopping) return;
        queue.push_back(std::move(texture));
        if (threads.size() < std::min(kThreads, queue.size())) threads.emplace_back([this] { work(); });
        wake.notify_one();
    }
    void work() {
        std::unique_lock lock(m);
        while (true) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            std::shared_ptr<const Texture> texture = queue.front().lock();
            queue.pop_front();
            lock.unlock();
            if (texture) texture->decodeAhead();
            texture.reset();  // the last owner may be this thread: free it outside the lock
            lock.lock();
        }
    }
};

namespace {
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

std::shared_ptr<Texture> Texture::fromPng(std::vector<std::uint8_t> bytes, std::string* error) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto fail = [&](const char* why) -> std::shared_ptr<Texture> {
        if (error) *error = why;
        return nullptr;
    };
    if (bytes.size() < 33) return fail("too short for a PNG file");
    for (int i = 0; i < 8; ++i)
        if (bytes[i] != sig[i]) return fail("not a PNG file");
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return fail("PNG without a header chunk");
    std::uint32_t w = be32(&bytes[16]), h = be32(&bytes[20]);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return fail("PNG size out of range");
    auto t = std::make_shared<Texture>();
    t->width_ = static_cast<int>(w);
    t->height_ = static_cast<int>(h);
    t->encoded_ = true;
    t->data_ = std::move(bytes);
    t->id_ = nextId();
    t->ahead_ = std::make_unique<Ahead>();
    PictureWorkers::instance().add(t);
    return t;
}

Texture::Texture() = default;
Texture::~Texture() = default;

void Texture::decodeAhead() const {
    Ahead& a = *ahead_;
    {
        std::lock_guard lock(a.m);
        if (a.state != Ahead::State::Queued) return;  // the renderer got there first
        a.state = Ahead::State::Decoding;
    }
    Pixels pixels;
    std::string why;
    bool ok = false;
    try {
        ok = decodePng(data_, pixels, why);
    } catch (const std::exception& e) {  // out of memory for the pixels
        why = e.what();
    }
    {
        std::lock_guard lock(a.m);
        a.ok = ok;
        a.pixels = std::move(pixels);
        a.error = std::move(why);
        a.state = Ahead::State::Done;
    }
    a.ready.notify_all();
}

bool Texture::takePixels(Pixels& out, std::string& error) const {
    if (ahead_) {
        Ahead& a = *ahead_;
        std::unique_lock lock(a.m);
        if (a.state == Ahead::State::Queued) {
            a.state = Ahead::State::Taken;  // still waiting for a worker: decoding here is sooner
        } else {
            a.ready.wait(lock, [&] { return a.state != Ahead::State::Decoding; });
            if (a.state == Ahead::State::Done) {
                a.state = Ahead::State::Taken;
                if (!a.ok) {
                    error = a.error;
                    return false;
                }
                out = std::move(a.pixels);
                a.pixels = {};
                return true;
            }
        }
    }
    return decodePng(data_, out, error);
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->data_ = std::move(rgba);
    t->id_ = nextId();
    return t;
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    if (encoded_ || rgba.size() != data_.size()) return;
    data_ = std::move(rgba);
    ++version_;
}

}  // namespace engine
