/*
 * Opens a shared library through dlopen and looks up its symbols, giving null for a lookup while
 * no library is open.
 */
#include "engine/core/SharedLibrary.hpp"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::open(const char* file, std::string& error) {
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return true;
    const char* why = dlerror();
    error = why ? why : file;
    return false;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace engine
