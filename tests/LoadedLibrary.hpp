#pragma once
// Whether the process has loaded a library (by soname), without loading it: the tests of the
// libraries that are opened on first use check that they were not there at start.
#include <dlfcn.h>

namespace ferlow::testing {

inline bool libraryLoaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

}  // namespace ferlow::testing
