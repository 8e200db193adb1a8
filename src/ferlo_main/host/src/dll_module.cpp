#include "ferlo_host/dll_module.h"

namespace ferlo {

winport::ModuleHandle load_module_library(const std::wstring& path, std::string* error) {
    return winport::load_module(path, error, winport::Binding::as_linked, winport::Lookup::own_libraries_first);
}

dll_module::~dll_module() {
    if (module_handle) {
        release_object();
        winport::free_module(module_handle);
    }
    module_handle = nullptr;
    create_fn = nullptr;
    file_path.clear();
}

bool dll_module::load(const std::wstring& path) {
    file_path = path;
    module_handle = load_module_library(path);
    if (!module_handle) return false;
    create_fn =
        reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(module_handle, "f_create_obj"));
    if (!create_fn) return false;
    object = create_fn(0);
    return object != nullptr;
}

void dll_module::release_object() {
    if (object) object->release();
    object = nullptr;
}

}  // namespace ferlo
