#pragma once

#include <cstdint>
#include <string>

#include "interface/idll.h"
#include "interface/module_exports.h"
#include "winport/module.h"

namespace ferlo {

// Maps a module's library as the loader does, the preload helper too (the same way, so the
// loader's own load only takes another reference). Every module is linked to be bound at once,
// so one that calls a function its libraries lack is refused here, as before; the system
// libraries it brings (with the bridge: thrift, protobuf) bind their own calls at first use
// instead of all of them on each start. Their names are looked up in the module's own libraries
// before the program's (the bridge's are about 9,000, the program has about 50 libraries mapped).
// Null on failure, with the loader's text in `error`.
winport::ModuleHandle load_module_library(const std::wstring& path, std::string* error = nullptr);

// The host's record of one loaded library. Destroying it releases the module object (when still
// held) and then unloads the library.
class dll_module {
public:
    dll_module() = default;
    virtual ~dll_module();
    dll_module(const dll_module&) = delete;
    dll_module& operator=(const dll_module&) = delete;

    // Loads `path`, finds "f_create_obj" and calls it with 0. False when any step fails; what
    // was loaded is kept for the destructor to give back.
    bool load(const std::wstring& path);
    // Gives back the module object's reference; the library stays loaded.
    void release_object();

    qel::kx::f_create_obj_t create_fn = nullptr;
    void* module_handle = nullptr;
    std::wstring file_path;
    qel::kx::idll* object = nullptr;
    int32_t regist_value = 0;
    int32_t can_mgr = 0;
};

}  // namespace ferlo
