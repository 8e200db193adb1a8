// The module object of webmeet.dll: hands out the one Iwebmeet object, which drives the launcher
// library libQVWebAPI.so (linked).
#include <cwchar>
#include <memory>

#include "interface/dll_object_base.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "webapi/webapi.h"
#include "webmeet_impl.h"

namespace {

using qel::webmeet::webmeetImpl;

// How long Startwebmeet waits for a request's result: [webmeet] request_limit_s of the UI settings.
constexpr int32_t default_request_limit_s = 120;

const qel::webmeet::webapi_calls library_calls{
    [](UiLib::HWND window, unsigned message, const wchar_t* link) {
        return WebAPI_RequestTaskData(window, message, link);
    },
    WebAPI_CheckClient,
    WebAPI_CheckVirtualPrinter,
    WebAPI_CheckPassword,
    WebAPI_JoinSession,
    WebAPI_Release,
};

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::webmeet) {}
    ~dll_object() override { on_unregist(); }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || !impl_ || std::wcscmp(name, qel::webmeet::Iwebmeet::interface_name) != 0)
            return false;
        *out = static_cast<qel::webmeet::Iwebmeet*>(impl_.get());
        return true;
    }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        main_ = info ? info->main : nullptr;
        log_interface::instance()->bind(main_, name(), L"webmeet", QEL_WFILE, __LINE__);
        globals_.init(main_);
        if (impl_) return true;
        qel::webmeet::webmeet_context context;
        context.server_url = [this] {
            return globals_.web_srv_ini_op.get_ent_url_config(L"qel_zorvane_api", L"");
        };
        context.user_id = [this] { return globals_.user_mgr.get_user_number(); };
        const int32_t limit_s =
            main_ ? main_->get_ui_config_int(L"webmeet", L"request_limit_s", default_request_limit_s)
                  : default_request_limit_s;
        context.request_limit = std::chrono::seconds(limit_s > 0 ? limit_s : default_request_limit_s);
        impl_ = std::make_unique<webmeetImpl>(library_calls, std::move(context));
        impl_->Init();
        return true;
    }

    void on_unregist() override {
        if (!impl_) return;
        impl_->Uninit();
        impl_.reset();
    }

    int32_t on_event(int32_t, int32_t, intptr_t, intptr_t, qel::kx::event_param* param) override {
        qel::kx::release_payload(param);
        return 0;
    }

private:
    qel::kx::imain* main_ = nullptr;
    qel::kx::statebank_wrapper globals_;
    std::unique_ptr<webmeetImpl> impl_;
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
