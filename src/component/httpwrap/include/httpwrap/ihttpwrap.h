#pragma once

#include <cstddef>
#include <cstdio>

#include "httpwrap/http_client_interface.h"
#include "interface/interface_base.h"

namespace qel::curl {

// libcurl's read and write callback forms: (buffer, item size, item count, data) -> bytes or items.
using read_function = size_t (*)(char* buffer, size_t size, size_t count, void* data);
using write_function = size_t (*)(char* buffer, size_t size, size_t count, void* data);

// One libcurl transfer whose options are set one by one ("ihttpwrap" of idll.httpwrap.dll). Setters
// only store; perform applies them and runs the transfer.
class ihttpwrap : public qel::kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = qel::kx::interface_names::ihttpwrap;

    virtual bool init() = 0;
    virtual bool reset() = 0;
    virtual void set_url(const wchar_t* url) = 0;
    // 0 POST, 1 download, 2 upload source. A download runs only once its kind is set (its
    // bounds, as http_client_interface's downloads have them); the session's timeout, when set
    // and shorter, still holds.
    virtual void set_mode(int mode) = 0;
    virtual void set_download_kind(download_kind kind) = 0;
    virtual void set_timeout(int seconds) = 0;
    virtual void set_file_path(const wchar_t* path) = 0;
    // The object owns the stream from now on.
    virtual void set_file(FILE* file) = 0;
    virtual void set_read_function(read_function function) = 0;
    virtual void set_write_function(write_function function) = 0;
    virtual void set_option_int(int value) = 0;
    virtual void set_write_data(void* data) = 0;
    virtual void set_progress_function(progress_function function) = 0;
    virtual void set_progress_data(void* data) = 0;
    virtual void set_post_data(const void* data) = 0;
    virtual void set_post_size(int size) = 0;
    // 0 for status 200, 1 when the progress function ended the transfer, -1 otherwise.
    virtual int perform() = 0;
    virtual void add_header(const wchar_t* name, const wchar_t* value) = 0;
    virtual std::wstring get_response_header(const wchar_t* name) = 0;
};

}  // namespace qel::curl
