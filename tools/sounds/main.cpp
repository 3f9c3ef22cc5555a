// ferlow_sounds: renders every sound of the game as 16-bit WAV files.
//
//   ferlow_sounds OUTDIR [NAME...]   writes OUTDIR/<path>.wav for all sounds (or those named) and
//                                    prints one line per sound: <path> <vorbis quality> <seconds>
//   ferlow_sounds --list             prints the paths only
//
// tools/sounds/make-sounds runs it and encodes the results into assets/Sounds as OGG Vorbis.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sounds/Catalog.hpp"

int main(int argc, char** argv) {
    std::vector<sounds::SoundDef> all;
    sounds::addEffects(all);
    sounds::addMusic(all);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ferlow_sounds OUTDIR [NAME...] | --list\n");
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--list") {
        for (const auto& s : all) std::printf("%s\n", s.path.c_str());
        return 0;
    }
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    int rendered = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& s = all[i];
        if (!wanted.empty()) {
            bool hit = false;
            for (const auto& w : wanted)
                hit |= w == s.path || w == std::filesystem::path(s.path).filename().string();
            if (!hit) continue;
        }
        const sounds::Buffer b = s.render();
        const std::filesystem::path out = std::filesystem::path(first) / (s.path + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        if (b.frames() == 0 || !sounds::writeWav(out.string(), b, 1000 + i)) {
            std::fprintf(stderr, "ferlow_sounds: cannot write %s\n", out.string().c_str());
            return 1;
        }
        std::printf("%s %.1f %.3f\n", s.path.c_str(), s.quality, b.seconds());
        std::fflush(stdout);
        ++rendered;
    }
    if (rendered == 0) {
        std::fprintf(stderr, "ferlow_sounds: no sound matches\n");
        return 1;
    }
    return 0;
}
