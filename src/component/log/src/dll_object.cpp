// The log component's module object: each request for its log interface makes a new log object.
#include <cwchar>

#include "interface/dll_object_base.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "log/log_op.h"

namespace {

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::log) {}

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wcscmp(name, qel::kx::ilog::interface_name) != 0) return false;
        *out = static_cast<qel::kx::ilog*>(new qel::kx::log_op(qel::kx::log_globals::process()));
        return true;
    }
};

}  // namespace

QEL_EXPORT_CREATE_OBJ_PER_CALL(dll_object)
