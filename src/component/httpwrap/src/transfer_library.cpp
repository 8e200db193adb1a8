// The exported side of libqel_transfers.so: libcurl's global state and the request objects.
#include "transfer_library.h"

#include <curl/curl.h>
#include <cwchar>
#include <mutex>

#include "async_requests.h"
#include "http_client_impl.h"
#include "httpwrap_impl.h"
#include "interface/log_interface.h"
#include "interface/interface_base.h"

namespace qel::curl {
namespace {

class library final : public transfer_library {
public:
    void start(qel::kx::imain* main, const wchar_t* module_id, const transfer_settings& settings) override {
        std::call_once(started_, [&] {
            // This library's sink is its own: it writes to the module's section through a log
            // object of its own, without a second "log initial ok" line.
            if (auto* log = qel::kx::query_as<qel::kx::ilog>(main)) {
                log_interface::instance()->attach(log);
                log->init(module_id, nullptr);
            }
            curl_ready_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        });
        // Each registration's settings, also when this library outlived an earlier one's module.
        publish_transfer_settings(settings);
    }

    bool make(void** out, const wchar_t* interface_name) override {
        if (std::wcscmp(interface_name, ihttpwrap::interface_name) == 0) {
            *out = static_cast<ihttpwrap*>(new httpwrap_impl);
            return true;
        }
        if (std::wcscmp(interface_name, http_client_interface::interface_name) == 0) {
            *out = static_cast<http_client_interface*>(new http_client_impl);
            return true;
        }
        return false;
    }

    void stop() override {
        async_requests::instance().end_all();
        log_interface::instance()->detach();
    }

    // The requests still running when the library unloads run its code: they end first. One
    // left running past the end's limit keeps libcurl's global state (and the library) as well.
    ~library() {
        const bool ended = async_requests::instance().end_all();
        if (curl_ready_ && ended) curl_global_cleanup();
    }

private:
    std::once_flag started_;
    bool curl_ready_ = false;
};

library the_library;

}  // namespace
}  // namespace qel::curl

extern "C" __attribute__((visibility("default"))) qel::curl::transfer_library* qel_transfer_library() { return &qel::curl::the_library; }
