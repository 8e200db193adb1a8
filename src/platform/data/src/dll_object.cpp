// The data component's module object: it hands out its six database handles by name.
#include <cwchar>

#include "data_store.h"
#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"

namespace {

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::data) {}

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        if (!info || !info->main) return false;
        log_interface::instance()->bind(info->main, name(), file_name(), QEL_WFILE, __LINE__);
        const wchar_t* data_root = info->main->get_path(qel::kx::path_data_root);
        if (!data_root) {
            QEL_LOG_ERROR(L"data.dll has no data root");
            return false;
        }
        return store_.open_shared(data_root);
    }

    // "idll" gives the module object itself (one more reference); the handle names give the
    // handles, whose release does nothing.
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name) return false;
        if (std::wcscmp(name, qel::kx::interface_names::idll) == 0) {
            add_ref();
            *out = static_cast<qel::kx::idll*>(this);
            return true;
        }
        isqlite3_db* handle = store_.find(name);
        if (handle) *out = handle;
        return handle != nullptr;
    }

private:
    data_dll::data_store store_;
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
