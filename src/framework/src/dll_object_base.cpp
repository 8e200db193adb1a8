#include "interface/dll_object_base.h"

#include "interface/log_interface.h"
#include "interface/module_ids.h"

namespace qel::kx {

dll_object_base::dll_object_base(const wchar_t* file_name)
    : file_name_(file_name), id_(std::wstring(module_ids::prefix) + file_name) {}

dll_object_base::~dll_object_base() {
    log_interface::instance()->detach();
}

const wchar_t* dll_object_base::name() {
    return id_.c_str();
}

const wchar_t* dll_object_base::file_name() {
    return file_name_.c_str();
}

}  // namespace qel::kx
