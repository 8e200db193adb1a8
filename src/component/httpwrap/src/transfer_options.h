#pragma once

#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <vector>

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
//
// libcurl asks the progress callback only about once a second while a connection is idle (a
// server holding its answer), so end() also shuts the transfer's connections down: the waiting
// transfer wakes at once. The chain opens and closes those sockets itself, and closes them under
// the same lock end() takes, so it never shuts down a number the system has handed out again.
struct progress_chain {
    std::atomic<bool> stop{false};
    progress_function caller = nullptr;
    void* caller_data = nullptr;

    bool install(CURL* handle);
    // Sets `stop` and shuts the open connections down. Any thread.
    void end();

    // The socket callbacks' side.
    curl_socket_t open_socket(int family, int type, int protocol);
    int close_socket(curl_socket_t socket);

private:
    std::mutex sockets_lock_;
    std::vector<curl_socket_t> sockets_;
};

}  // namespace qel::curl
