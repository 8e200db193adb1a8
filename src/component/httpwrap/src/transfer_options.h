#pragma once

#include <atomic>
#include <curl/curl.h>

#include "httpwrap/http_client_interface.h"
#include "transfer_settings.h"

namespace qel::curl {

// Options both request kinds share: the settings (trace, connect limit, TLS verification with the
// CA bundle), HTTP/1.1, and redirects followed at most 30 times and only to http or https, since
// URLs come from outside (message pictures).
bool apply_common_options(CURL* handle, const transfer_settings& settings);

// The transfer's own progress callback, installed on every transfer: it ends the transfer (code 42)
// once `stop` is set, from any thread, and otherwise asks the caller's function when there is one.
// Nothing touches the handle from another thread.
struct progress_chain {
    std::atomic<bool> stop{false};
    progress_function caller = nullptr;
    void* caller_data = nullptr;

    bool install(CURL* handle);
};

}  // namespace qel::curl
