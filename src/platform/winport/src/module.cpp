#include "winport/module.h"

#include <dlfcn.h>

#include "winport/utf8.h"

namespace winport {
namespace {

// dlerror keeps its text per thread; read it right after the failing call.
void take_error(std::string* error) {
    const char* text = dlerror();
    if (error) *error = text ? text : "unknown loader error";
}

int lookup_flag(Lookup lookup) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)lookup;
    return 0;
#else
    return lookup == Lookup::own_libraries_first ? RTLD_DEEPBIND : 0;
#endif
}

}  // namespace

ModuleHandle load_module(std::wstring_view path, std::string* error, Binding binding, Lookup lookup) {
    if (path.empty()) {  // dlopen would hand out the running program itself
        if (error) *error = "empty path";
        return nullptr;
    }
    dlerror();
    const int when = binding == Binding::all_now ? RTLD_NOW : RTLD_LAZY;
    ModuleHandle module = dlopen(detail::to_utf8(path).c_str(), when | lookup_flag(lookup) | RTLD_LOCAL);
    if (!module) take_error(error);
    return module;
}

void* find_symbol(ModuleHandle module, const char* name, std::string* error) {
    if (!module || !name) {
        if (error) *error = "no module or no name";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, name);
    if (!address) take_error(error);
    return address;
}

bool free_module(ModuleHandle module, std::string* error) {
    if (!module) {
        if (error) *error = "no module";
        return false;
    }
    dlerror();
    if (dlclose(module) == 0) return true;
    take_error(error);
    return false;
}

bool keep_module_resident(const void* own_address) {
    Dl_info holder{};
    if (!dladdr(own_address, &holder) || !holder.dli_fname) return false;
    // Another load of the mapped library with RTLD_NODELETE: no dlclose unmaps it any more. The
    // handle is never freed on purpose.
    return dlopen(holder.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

}  // namespace winport
