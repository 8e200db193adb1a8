#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "filexfer/isession.h"
#include "hash_calculator.h"
#include "httpwrap/ihttpwrap.h"
#include "interface/imain.h"
#include "interface/statebank_wrapper.h"
#include "session_impl.h"
#include "speed_meter.h"

namespace qel::file_trans {

// What every transfer of the component instance shares: the host (for "ihttpwrap"), the
// signed-in user's number and the MD5 cache.
struct engine_context {
    qel::kx::imain* host = nullptr;
    const qel::kx::user_mgr_holder* users = nullptr;
    hash_calculator* hashes = nullptr;
};

// A URL as log lines show it: without its query, where tokens travel.
std::wstring url_for_log(const std::wstring& url);

// Releases the engine's "ihttpwrap" object when a transfer ends, whatever the result.
struct wrapper_release {
    void operator()(qel::curl::ihttpwrap* wrap) const { wrap->release(); }
};

// The transfer engine of one session: chunked upload with the optional existence check, and
// download with the optional MD5 check. Results: 0 done, 1 cancelled, -1 failed. The cancel flag
// belongs to whoever can cancel (the worker, or the caller's stack for a synchronous transfer)
// and exists before the engine runs.
class http_client {
public:
    http_client(const engine_context& context, std::atomic<int32_t>& cancel_flag);

    int upload_file_split(isession* session, bool check_exist);
    // 0 the question was sent (the caller reads the answer headers), 1 cancelled, -1 no wrapper
    // or no session.
    int check_file_exist(isession* session, qel::curl::ihttpwrap* wrap, const std::wstring& md5);
    int download_file(isession* session, bool check_md5);
    // 0 when the local file's MD5 equals `expected` exactly, -1 otherwise.
    // `path`: the file to check (the download's temporary file); the lines name the session's.
    int check_file_hash(const std::wstring& expected, isession* session, const std::wstring& path);

    void cancel(int32_t value) { cancel_flag_.store(value); }
    bool cancelled() const { return cancel_flag_.load() != 0; }

    // The wrapper's progress function of a download (data: the engine): throttled progress
    // events, non-zero once cancelled.
    static int download_progress(void* engine, double download_total, double download_now,
                                 double upload_total, double upload_now);
    // The progress function of the upload's requests: they stall on a silent server, so only
    // the cancel flag is read.
    static int request_progress(void* engine, double, double, double, double);

private:
    // The local file's MD5 into `md5` while the session learns the size and bytes done.
    bool hash_file(isession* session, std::wstring& md5);
    bool hash_file(isession* session, const std::wstring& path, std::wstring& md5);
    // Sends one chunk; 0 accepted, 1 cancelled, -1 refused or failed (logged).
    int send_chunk(isession* session, qel::curl::ihttpwrap* wrap, const char* bytes, uint64_t offset,
                   uint64_t length, const std::wstring& md5, const std::wstring& request_id,
                   const std::wstring& file_name, const std::wstring& file_length);
    void report_chunk(isession* session, uint64_t offset, uint64_t length);
    // The reference of the stored file from the answer's ret-msg (see the upload's rules).
    std::wstring server_file_reference(const std::wstring& ret_msg, const std::wstring& request_id,
                                       const std::wstring& local_path) const;
    std::wstring account_number() const;
    qel::curl::ihttpwrap* new_wrapper() const;

    const engine_context& context_;
    std::atomic<int32_t>& cancel_flag_;
    isession* session_ = nullptr;  // the session of the running download, for its progress
    speed_meter meter_;
    std::optional<int64_t> last_report_;
};

}  // namespace qel::file_trans
