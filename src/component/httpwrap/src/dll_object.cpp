// The module object of httpwrap.dll: each query makes a new request object owned by the caller.
#include <curl/curl.h>
#include <cwchar>
#include <mutex>

#include "async_requests.h"
#include "http_client_impl.h"
#include "httpwrap_impl.h"
#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "transfer_settings.h"

namespace {

// libcurl's global state is set up before the first request object is handed out, not when the
// library loads: it initialises the TLS library, which a start-up that sends nothing does not
// need. It lives until the library unloads; the requests still running then are ended first,
// since their threads run this library's code.
class library_lifetime {
public:
    void ensure_ready() {
        std::call_once(once_, [this] { ready_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    }
    ~library_lifetime() {
        qel::curl::async_requests::instance().end_all();
        if (ready_) curl_global_cleanup();
    }

private:
    std::once_flag once_;
    bool ready_ = false;
};
library_lifetime lifetime;

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::httpwrap) {}
    // The host drops the module object before unloading the library.
    ~dll_object() override { qel::curl::async_requests::instance().end_all(); }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name) return false;
        lifetime.ensure_ready();
        if (std::wcscmp(name, qel::curl::ihttpwrap::interface_name) == 0) {
            *out = static_cast<qel::curl::ihttpwrap*>(new qel::curl::httpwrap_impl);
            return true;
        }
        if (std::wcscmp(name, qel::curl::http_client_interface::interface_name) == 0) {
            *out = static_cast<qel::curl::http_client_interface*>(new qel::curl::http_client_impl);
            return true;
        }
        return false;
    }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        main_ = info ? info->main : nullptr;
        log_interface::instance()->bind(main_, name(), L"httpwrap", QEL_WFILE, __LINE__);
        qel::curl::publish_transfer_settings(qel::curl::read_transfer_settings(main_));
        return true;
    }

private:
    qel::kx::imain* main_ = nullptr;
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
