#include "engine/storage/Preferences.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

struct Store {
    bool loaded = false;
    bool dirty = false;
    nlohmann::json values = nlohmann::json::object();
};

Store& store() {
    static Store s;
    return s;
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

nlohmann::json& values() {
    Store& s = store();
    if (s.loaded) return s.values;
    s.loaded = true;
    s.values = nlohmann::json::object();
    auto path = Preferences::filePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return s.values;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        s.values = std::move(parsed);
    } else {
        auto aside = path;
        aside += ".corrupt-" + timestamp();
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        Log::errorf("Preferences file '{}' is not valid; moved aside as '{}' and starting empty", path.string(),
                    aside.string());
    }
    return s.values;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path Preferences::filePath() { return Application::dataDir() / "preferences.json"; }

void Preferences::reload() { store() = Store{}; }

std::string Preferences::getString(std::string_view key, std::string_view fallback) {
    auto& v = values();
    auto it = v.find(key);
    if (it == v.end()) return std::string(fallback);
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

int Preferences::getInt(std::string_view key, int fallback) {
    auto& v = values();
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_number_float()) return static_cast<int>(std::lround(it->get<double>()));
    return fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) {
    auto& v = values();
    auto it = v.find(key);
    if (it == v.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

void Preferences::setString(std::string_view key, std::string_view value) {
    values()[std::string(key)] = std::string(value);
    store().dirty = true;
}

void Preferences::setInt(std::string_view key, int value) {
    values()[std::string(key)] = value;
    store().dirty = true;
}

void Preferences::setFloat(std::string_view key, float value) {
    values()[std::string(key)] = value;
    store().dirty = true;
}

bool Preferences::hasKey(std::string_view key) { return values().contains(key); }

void Preferences::deleteKey(std::string_view key) {
    values().erase(std::string(key));
    store().dirty = true;
}

void Preferences::deleteAll() {
    values() = nlohmann::json::object();
    store().dirty = true;
}

bool Preferences::save() {
    if (!store().loaded) return true;  // nothing was read or changed
    const std::string text = values().dump();
    const auto path = filePath();
    auto tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::errorf("Preferences cannot be written to '{}'", tmp.string());
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        Log::errorf("Preferences cannot be saved to '{}'", path.string());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    store().dirty = false;
    return true;
}

}  // namespace engine
