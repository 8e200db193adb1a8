#pragma once

#include <map>
#include <mutex>
#include <string>

#include "httpwrap/http_client_interface.h"
#include "transfer_options.h"

namespace qel::curl {

// One request as the request routine runs it.
struct http_request {
    enum method_kind { post = 0, get = 1 };

    method_kind request_method = get;
    std::wstring url;  // without leading and trailing blanks
    std::string body;  // the answer, unless it goes to a file
    bool to_file = false;
    download_kind kind = download_kind::file;  // the bounds of a download into a file
    std::wstring local_path;
    FILE* stream = nullptr;  // the caller's, written in place of a file of local_path
    request_done_callback done = nullptr;
    intptr_t user_data = 0;
    progress_chain progress;  // the caller's function, and the mark pause and unloading set
};

// Keys in plain UTF-16 code-unit order, as the server side expects the parameters.
struct utf16_order {
    bool operator()(const std::wstring& left, const std::wstring& right) const;
};

class http_client_impl final : public http_client_interface {
public:
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;

    void add_param_int(const wchar_t* name, int value) override;
    void add_param_double(const wchar_t* name, double value) override;
    void add_param(const wchar_t* name, const wchar_t* value) override;
    void add_cookie(const wchar_t* name, const wchar_t* value) override;
    int post_text(const wchar_t* url, std::string& body) override;
    int get_text(const wchar_t* url, std::string& body) override;
    int download_file(const wchar_t* url, const wchar_t* local_path, progress_function progress,
                      void* progress_data, download_kind kind) override;
    bool save_to_file(const wchar_t* url, const wchar_t* local_path, download_kind kind) override;
    bool save_to_stream(const wchar_t* url, FILE* file, download_kind kind) override;
    bool post_async(const wchar_t* url, request_done_callback done, intptr_t user_data) override;
    bool pause() override;
    void cancel() override;

    // The request routine: returns the libcurl code and, through `status`, the HTTP status (0 when
    // no answer came).
    int send_request(http_request& request, long& status);

private:
    using text_map = std::map<std::wstring, std::wstring, utf16_order>;

    std::string take_parameter_text();
    std::string cookie_line();
    int run_transfer(CURL* handle, http_request& request, long& status);

    std::mutex state_lock_;  // the maps and the running request's progress chain
    text_map params_;
    text_map cookies_;
    progress_chain* running_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace qel::curl
