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

struct progress_chain;
// A download's bounds over the common options: its kind's floor of speed and time (code 28) and
// size (code 63, read from the announced length and, for an answer without one, counted by the
// chain as it comes). `max_time` in seconds overrides the kind's when shorter and not 0.
bool apply_download_limits(CURL* handle, const download_limits& limits, progress_chain& chain, long max_time = 0);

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
    // A download's bound of size (0: none); a transfer past it ends, and `too_large` tells why.
    curl_off_t max_bytes = 0;
    bool too_large = false;

    // libcurl's code of an ended transfer, with an end past the size bound told as code 63.
    int result_of(int code) const { return too_large ? CURLE_FILESIZE_EXCEEDED : code; }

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
