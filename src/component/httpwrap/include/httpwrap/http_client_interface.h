#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "httpwrap/download_kind.h"
#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::curl {

// libcurl's progress-callback form: (data, download total, downloaded, upload total, uploaded);
// a non-zero answer ends the transfer with code 42.
using progress_function = int (*)(void* data, double download_total, double download_now, double upload_total,
                                  double upload_now);

// End of a post_async request: (user data, libcurl code, body bytes, body length). The bytes are not
// zero-terminated and stay valid only during the call.
using request_done_callback = void (*)(intptr_t user_data, int code, const char* body, size_t length);

// Form-style HTTP requests ("http_client_interface" of idll.httpwrap.dll). Each query makes a new
// object owned by the caller. Results are libcurl codes.
class http_client_interface : public qel::kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = qel::kx::interface_names::http_client_interface;

    virtual void add_param_int(const wchar_t* name, int value) = 0;
    virtual void add_param_double(const wchar_t* name, double value) = 0;
    virtual void add_param(const wchar_t* name, const wchar_t* value) = 0;
    virtual void add_cookie(const wchar_t* name, const wchar_t* value) = 0;
    virtual int post_text(const wchar_t* url, std::string& body) = 0;
    virtual int get_text(const wchar_t* url, std::string& body) = 0;
    // Downloads end with code 28 below their kind's floor of speed or past its time, with code 63
    // past its size.
    virtual int download_file(const wchar_t* url, const wchar_t* local_path, progress_function progress,
                              void* progress_data, download_kind kind) = 0;
    virtual bool save_to_file(const wchar_t* url, const wchar_t* local_path, download_kind kind) = 0;
    virtual bool post_async(const wchar_t* url, request_done_callback done, intptr_t user_data) = 0;
    // Ends the transfer in progress (code 42); true while one runs.
    virtual bool pause() = 0;
    // Ends the transfer in progress and every later one of this object at once (code 42), whether
    // or not a transfer had begun: for an owner giving the object up from another thread.
    virtual void cancel() = 0;
    // Writes the answer into `file`, which stays the caller's; true for a whole answer of status
    // 200 (or none). For a caller that holds the download's part file itself (a check of what
    // came before it replaces the target), so no second part file is made beside the first.
    virtual bool save_to_stream(const wchar_t* url, FILE* file, download_kind kind) = 0;
};

}  // namespace qel::curl
