// ferlow-soak [--rounds N] [--levels A,B,...] [--max-growth-kib K]: plays every level (or the
// ones named) with autoplay, N rounds (default 3) in one process, each level in a fresh headless
// application as `ferlow --level N --autoplay --headless` would, and prints one line per round:
// the heap in use and the resident size after it. The growth is measured from the end of the
// first round (which fills caches: fonts, pictures, sounds) to the end of the last. Exit code 1
// when a level does not finish or the heap grew by more than K KiB (default: no limit).
#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/LevelEntry.hpp"
#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/puzzle/LevelId.hpp"

namespace {

const char* kUsage = "usage: ferlow-soak [--rounds N] [--levels A,B,...] [--max-growth-kib K]\n";

struct Memory {
    long long heapKib = 0;      // allocated and not freed (malloc's own count)
    long long residentKib = 0;  // VmRSS
};

Memory measure() {
    Memory m;
    malloc_trim(0);
    m.heapKib = static_cast<long long>(mallinfo2().uordblks / 1024);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) m.residentKib = std::stoll(line.substr(6));
    return m;
}

std::optional<long long> number(std::string_view text) {
    long long v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
    return v;
}

// Plays one level to its result screen; false when it does not get there.
bool play(int level) {
    bool finished = false;
    {
        engine::HeadlessApp headless;
        engine::Analytics::reset();
        if (ferlow::prepareLevelEntry(headless.app(), level, true) == 0 && headless.start()) {
            engine::Time::setTimeScale(4.0f);
            finished = headless.runUntil([&] { return headless.app().quitting(); }, 30000) &&
                       headless.app().exitCode() == 0;
        }
    }
    engine::SceneManager::instance().clearBuildList();
    return finished;
}

}  // namespace

int main(int argc, char** argv) {
    long long rounds = 3;
    std::optional<long long> maxGrowth;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--rounds" && hasValue) {
            auto v = number(argv[++i]);
            if (!v || *v < 1) return std::fputs(kUsage, stderr), 2;
            rounds = *v;
        } else if (arg == "--max-growth-kib" && hasValue) {
            maxGrowth = number(argv[++i]);
            if (!maxGrowth) return std::fputs(kUsage, stderr), 2;
        } else if (arg == "--levels" && hasValue) {
            std::string_view list = argv[++i];
            while (!list.empty()) {
                const auto comma = list.find(',');
                auto v = number(list.substr(0, comma));
                if (!v || !ferlow::LevelId::fromNumber(static_cast<int>(*v)))
                    return std::fputs(kUsage, stderr), 2;
                levels.push_back(static_cast<int>(*v));
                list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (levels.empty())
        for (const auto& id : ferlow::LevelId::all()) levels.push_back(id.number());

    engine::Log::setEnabled(false);
    std::printf("%zu levels, %lld rounds\n", levels.size(), rounds);
    Memory first;
    Memory last;
    int failures = 0;
    for (long long round = 1; round <= rounds; ++round) {
        for (int level : levels) {
            if (!play(level)) {
                std::printf("level %d did not finish\n", level);
                ++failures;
            }
        }
        last = measure();
        if (round == 1) first = last;
        std::printf("round %lld: heap in use %lld KiB, resident %lld KiB\n", round, last.heapKib,
                    last.residentKib);
        std::fflush(stdout);
    }
    const long long growth = last.heapKib - first.heapKib;
    std::printf("growth after the first round: heap %+lld KiB, resident %+lld KiB over %lld levels played\n",
                growth, last.residentKib - first.residentKib,
                static_cast<long long>(levels.size()) * (rounds - 1));
    if (failures > 0) return 1;
    if (maxGrowth && growth > *maxGrowth) {
        std::printf("the heap grew by more than %lld KiB\n", *maxGrowth);
        return 1;
    }
    return 0;
}
