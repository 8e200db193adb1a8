#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::file_trans {

// Session types, results and events of a transfer.
enum session_type : int32_t {
    type_upload = 0,
    type_upload_checked = 1,  // asks the server first whether it holds the file (offline files)
    type_download = 2,
    type_download_checked = 3,  // verifies the downloaded file against the session's MD5
};
enum transfer_result : int32_t { result_success = 0, result_cancelled = 1, result_failure = -1 };
enum session_event : int32_t { event_finished = 0, event_progress = 1 };

class isession;

// Receives a session's events; the component ignores the returned value.
using session_callback = int32_t (*)(int32_t event, isession* session);

// One transfer as a caller describes it ("isession", made by ifilexfer::create_session). Text
// getters return the session's own string, valid until that field is set again; text setters
// copy, and a null or empty text empties the field.
class isession : public qel::kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = qel::kx::interface_names::isession;

    virtual uint64_t get_id() = 0;
    virtual void set_callback(session_callback callback) = 0;
    // The callback's answer, 0 without a callback.
    virtual int32_t notify(int32_t event) = 0;
    virtual void set_url(const wchar_t* url) = 0;
    virtual const wchar_t* get_url() = 0;
    virtual void set_local_path(const wchar_t* path) = 0;
    virtual const wchar_t* get_local_path() = 0;
    virtual void set_type(int32_t type) = 0;
    virtual int32_t get_type() = 0;
    virtual void set_result(int32_t result) = 0;
    virtual int32_t get_result() = 0;
    virtual void set_server_file(const wchar_t* reference) = 0;
    virtual const wchar_t* get_server_file() = 0;
    // Whole-transfer limit of a download in seconds; 0: none.
    virtual void set_timeout(int32_t seconds) = 0;
    virtual int32_t get_timeout() = 0;
    virtual void set_file_size(uint64_t size) = 0;
    virtual uint64_t get_file_size() = 0;
    virtual void set_transferred(uint64_t bytes) = 0;
    virtual uint64_t get_transferred() = 0;
    virtual void set_speed(int32_t bytes_per_second) = 0;
    virtual int32_t get_speed() = 0;
    virtual void set_expire_time(const wchar_t* text) = 0;
    virtual const wchar_t* get_expire_time() = 0;
    virtual void set_md5(const wchar_t* md5) = 0;
    virtual const wchar_t* get_md5() = 0;
    // Appends a request header sent with every upload request.
    virtual void add_header(const wchar_t* name, const wchar_t* value) = 0;
    // The caller's own value, not interpreted.
    virtual void set_flag(int32_t flag) = 0;
    virtual int32_t get_flag() = 0;
};

}  // namespace qel::file_trans
