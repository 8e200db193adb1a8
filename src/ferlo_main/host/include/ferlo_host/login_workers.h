#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/module_threads.h"

namespace qel::curl {
class http_client_interface;
}

namespace ferlo {

// Gives a new HTTP client (one reference for the caller), or null when the component is missing.
using http_client_factory = std::function<qel::curl::http_client_interface*()>;

// A query value as the directory service reads it: the text's ANSI bytes (UTF-8 here), every
// byte other than ASCII letters, digits, "-", ".", "_" and "~" as "%" and two upper-case hex
// digits.
std::string directory_query_value(const std::wstring& value);

// What the directory check of one login attempt works with: its own copies.
struct directory_check {
    std::wstring account;
    std::wstring password;
    std::wstring check_url;
    std::wstring qel_pwd;
};

// The directory check (a worker thread's body): asks `check_url` with the account and password
// in the query and answers through `post_error` (code, detail) or, on "true" in any case, hands
// the account and `qel_pwd` to `login`. Logs no part of the query.
void run_directory_check(
    const directory_check& check, const http_client_factory& make_client,
    const std::function<void(int32_t code, int32_t detail)>& post_error,
    const std::function<void(const std::wstring& account, const std::wstring& password)>& login);

// The crash configuration file the crash handler and the crash uploader read: "qel_crash_conf.tmp"
// in the user's private temporary folder; empty when that folder cannot be had.
std::wstring crash_config_file();
// Writes one key of section "crash" of that file.
bool write_crash_setting(const wchar_t* key, const std::wstring& value);
// The login window's threads that reach the HTTP component (the directory check, the dump-type
// fetch), in the framework's keeper: the clients a thread makes are cancelled by its end, so the
// host can end their transfers and join them before it unloads the modules.
class login_worker_threads {
public:
    static login_worker_threads& instance();

    // Runs `work` on a new thread, handing it a factory that makes its clients with `make_client`
    // and keeps them until the thread ends.
    void start(const http_client_factory& make_client, std::function<void(const http_client_factory&)> work);
    // Cancels the transfers of every running thread (and every later one they start), then waits
    // at most `limit` for the threads: those that ended are joined, any other is left running
    // with a log line. True when all ended.
    bool end_all(std::chrono::milliseconds limit);

private:
    login_worker_threads();
    qel::kx::utility::module_threads threads_;
};

// Writes crashlog_upload and crashlog_http when not empty; a crashlog_http starts the dump-type
// fetch on a thread of login_worker_threads.
void write_crash_config(const std::wstring& upload_url, const std::wstring& http_url,
                        const http_client_factory& make_client);
// Downloads the crash handler's configuration at `url` and writes its [Config] MINIDUMP_TYPE
// (default 2) as dump_type; nothing when the download fails.
void fetch_dump_type(const std::wstring& url, const http_client_factory& make_client);

}  // namespace ferlo
