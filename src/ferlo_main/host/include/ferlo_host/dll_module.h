#pragma once

#include <cstdint>
#include <string>

#include "interface/idll.h"
#include "interface/module_exports.h"

namespace ferlo {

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
