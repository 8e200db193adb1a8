// The module object of filexfer.dll: hands out the component's one "ifilexfer" object.
#include <atomic>
#include <cwchar>

#include "filexfer_impl.h"
#include "framework/mutex.h"
#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"

namespace {

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::filexfer) {}
    // Stops every asynchronous transfer (their threads run this library's code) before the
    // library can go.
    ~dll_object() override { delete filexfer_.exchange(nullptr); }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wcscmp(name, qel::file_trans::ifilexfer::interface_name) != 0) return false;
        *out = static_cast<qel::file_trans::ifilexfer*>(vq::lazy_create(filexfer_, guard_, [this] {
            return new qel::file_trans::filexfer_impl(main_, &statebank_.user_mgr);
        }));
        return true;
    }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        main_ = info ? info->main : nullptr;
        log_interface::instance()->bind(main_, name(), L"filexfer", QEL_WFILE, __LINE__);
        statebank_.init(main_);
        return true;
    }

private:
    qel::kx::imain* main_ = nullptr;
    qel::kx::statebank_wrapper statebank_;
    vq::mutex_adapter<vq::thread_mutex> guard_;
    std::atomic<qel::file_trans::filexfer_impl*> filexfer_{nullptr};
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
