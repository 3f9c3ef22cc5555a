#pragma once
// A library opened when a feature is first used instead of at start: every library the program
// is linked with (and each one it pulls in) is loaded and bound before main runs, which the
// first picture waits for. Opened once and kept for the life of the process, as a library linked
// at start would be.
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens `file` (a soname); false with the loader's reason in `error`.
    bool open(const char* file, std::string& error);
    // Binds `out` to the function `name`; false (out stays null) when the library lacks it.
    template <class F>
    bool bind(const char* name, F& out) const {
        out = reinterpret_cast<F>(symbol(name));
        return out != nullptr;
    }

private:
    void* symbol(const char* name) const;
    void* handle_ = nullptr;
};

}  // namespace engine
