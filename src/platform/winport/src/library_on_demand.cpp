#include "winport/library_on_demand.h"

#include <cstdio>
#include <dlfcn.h>

namespace winport {

void* library_on_demand::symbol(const char* name) {
    std::call_once(mapped_, [this] {
        // Never closed: what the callers made with it (coder states, frames) may outlive them.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle_) std::fprintf(stderr, "library_on_demand: %s not mapped: %s\n", soname_, dlerror());
    });
    if (!handle_) return nullptr;
    void* function = dlsym(handle_, name);
    if (!function) std::fprintf(stderr, "library_on_demand: %s has no %s\n", soname_, name);
    return function;
}

}  // namespace winport
