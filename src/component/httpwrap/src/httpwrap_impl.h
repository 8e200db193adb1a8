/*
 * Holds the settings, libcurl handle and files of a reusable transfer object that callers drive
 * through ihttpwrap: init(), the setters, perform(), then the answer headers. The setters fill
 * fields that perform() reads without a lock, so calls on one object must not overlap. libcurl
 * gets pointers to progress_ and answer_headers_, so the object has to stay in place while a
 * transfer runs.
 */
#pragma once

#include <cstdio>
#include <curl/curl.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/partial_file.h"
#include "httpwrap/ihttpwrap.h"
#include "transfer_options.h"

namespace qel::curl {

class httpwrap_impl final : public ihttpwrap {
public:
    httpwrap_impl() = default;
    ~httpwrap_impl() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;

    bool init() override;
    bool reset() override;
    void set_url(const wchar_t* url) override;
    void set_mode(int mode) override;
    void set_download_kind(download_kind kind) override;
    void set_timeout(int seconds) override;
    void set_file_path(const wchar_t* path) override;
    void set_file(FILE* file) override;
    void set_read_function(read_function function) override;
    void set_write_function(write_function function) override;
    void set_option_int(int value) override;
    void set_write_data(void* data) override;
    void set_progress_function(progress_function function) override;
    void set_progress_data(void* data) override;
    void set_post_data(const void* data) override;
    void set_post_size(int size) override;
    int perform() override;
    void add_header(const wchar_t* name, const wchar_t* value) override;
    std::wstring get_response_header(const wchar_t* name) override;

private:
    // set_mode() takes a plain int; a value outside these three adds no options of its own.
    enum transfer_mode { mode_post = 0, mode_download = 1, mode_upload_source = 2 };

    void close_file();
    void drop_transfer_state();
    bool build_header_list();
    bool set_opt();
    bool set_mode_options();
    FILE* open_path(const char* how);
    FILE* open_partial();
    int transfer();

    CURL* handle_ = nullptr;
    // Owned, whether it came from set_file() or open_path().
    FILE* file_ = nullptr;
    // A download into the set path: renamed over it only when the transfer succeeded.
    std::unique_ptr<qel::kx::utility::partial_file> partial_;
    curl_slist* header_list_ = nullptr;
    // In seconds; a long because curl_easy_setopt reads this variadic argument as one.
    long timeout_ = 0;
    // Borrowed: the buffer must stay valid until perform() returns.
    const void* post_data_ = nullptr;
    int post_size_ = 0;
    int option_int_ = 0;
    // Not owned, and may be the same pointer as file_.
    void* write_data_ = nullptr;
    std::string url_;
    std::wstring file_path_;
    int mode_ = mode_post;
    // Empty until set_download_kind(); a download is refused without it.
    std::optional<download_kind> kind_;
    read_function read_function_ = nullptr;
    write_function write_function_ = nullptr;
    progress_chain progress_;
    std::map<std::string, std::string> request_headers_;
    std::map<std::wstring, std::wstring> answer_headers_;
};

}  // namespace qel::curl
