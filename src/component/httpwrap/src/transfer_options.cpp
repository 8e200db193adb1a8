/*
 * Puts shared options, download bounds and callbacks on a libcurl handle, and lets another thread
 * end a running transfer. apply_common_options() goes first, since apply_download_limits()
 * overwrites its speed and time values; install() then registers the progress_chain as callback
 * data. libcurl calls back into that chain for progress and for opening and closing sockets, so
 * the chain must outlive the handle's connections. end() works through the chain's flag and socket
 * list and leaves the handle alone.
 */
#include "transfer_options.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace qel::curl {
namespace {

constexpr long max_redirects = 30;

// A nonzero return makes libcurl end the transfer with code 42. The stop flag is checked first,
// then the size bound, and only then is the caller's function asked.
int on_progress(void* data, curl_off_t download_total, curl_off_t download_now, curl_off_t upload_total,
                curl_off_t upload_now) {
    auto* chain = static_cast<progress_chain*>(data);
    if (chain->stop.load()) return 1;
    // An answer of exactly max_bytes passes: with a bound of 1048576, the count 1048577 is the
    // first to end the transfer.
    if (chain->max_bytes > 0 && download_now > chain->max_bytes) {
        chain->too_large = true;
        return 1;
    }
    // The caller's function is asked only when its data pointer is set as well.
    if (!chain->caller || !chain->caller_data) return 0;
    return chain->caller(chain->caller_data, static_cast<double>(download_total),
                         static_cast<double>(download_now), static_cast<double>(upload_total),
                         static_cast<double>(upload_now));
}

curl_socket_t open_socket_cb(void* data, curlsocktype, curl_sockaddr* address) {
    return static_cast<progress_chain*>(data)->open_socket(address->family, address->socktype,
                                                           address->protocol);
}

int close_socket_cb(void* data, curl_socket_t socket) {
    return static_cast<progress_chain*>(data)->close_socket(socket);
}

}  // namespace

// On false the handle must not be used for a transfer, because the protocol or TLS rules further
// down the chain may not have been set.
bool apply_common_options(CURL* handle, const transfer_settings& settings) {
    // NOSIGNAL keeps libcurl from using signals for timeouts, which do not suit transfers on
    // several threads. A VERIFYHOST of 2 makes the certificate match the host name.
    bool applied = curl_easy_setopt(handle, CURLOPT_VERBOSE, settings.verbose ? 1L : 0L) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_MAXREDIRS, max_redirects) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, settings.transfer_timeout_ms) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, settings.low_speed_limit) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, settings.low_speed_time) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // Without a configured bundle libcurl's default CA location stays in use.
    if (applied && !settings.ca_bundle.empty()) {
        applied = curl_easy_setopt(handle, CURLOPT_CAINFO, settings.ca_bundle.c_str()) == CURLE_OK;
    }
    return applied;
}

bool apply_download_limits(CURL* handle, const download_limits& limits, progress_chain& chain, long max_time) {
    // With a kind limit of 120, a max_time of 60 gives 60 and thus 60000 ms, 300 gives 120, and 0
    // leaves 120.
    const long seconds = max_time > 0 ? std::min(max_time, limits.max_time) : limits.max_time;
    chain.max_bytes = static_cast<curl_off_t>(limits.max_size);
    // The chain can serve several transfers, and an old mark would turn a later result into code
    // 63.
    chain.too_large = false;
    return curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.min_speed) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.min_speed_time) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, seconds * 1000L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, chain.max_bytes) == CURLE_OK;
}

// NOPROGRESS must be 0, because libcurl does not call the progress function by default.
bool progress_chain::install(CURL* handle) {
    return curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, open_socket_cb) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, close_socket_cb) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this) == CURLE_OK;
}

void progress_chain::end() {
    std::lock_guard guard(sockets_lock_);
    // Set under the lock, so a socket opened at the same moment is either in the list already or
    // meets the flag in open_socket(). The descriptors stay open here; close_socket() closes them.
    stop.store(true);
    for (curl_socket_t socket : sockets_) ::shutdown(socket, SHUT_RDWR);
}

curl_socket_t progress_chain::open_socket(int family, int type, int protocol) {
    // SOCK_CLOEXEC keeps the connection from being inherited by programs this process starts.
    const curl_socket_t socket = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (socket == CURL_SOCKET_BAD) return socket;
    std::lock_guard guard(sockets_lock_);
    sockets_.push_back(socket);
    if (stop.load()) ::shutdown(socket, SHUT_RDWR);
    return socket;
}

int progress_chain::close_socket(curl_socket_t socket) {
    std::lock_guard guard(sockets_lock_);
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), socket), sockets_.end());
    return ::close(socket);
}

}  // namespace qel::curl
