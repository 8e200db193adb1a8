#pragma once

#include <string>
#include <utility>
#include <vector>

#include "filexfer/isession.h"

namespace qel::file_trans {

// A session's fields under the session's own lock (the interface's critical section), so that
// getters called from another thread see whole values.
class session_impl : public isession {
public:
    session_impl();

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;

    uint64_t get_id() override;
    void set_callback(session_callback callback) override;
    int32_t notify(int32_t event) override;
    void set_url(const wchar_t* url) override;
    const wchar_t* get_url() override;
    void set_local_path(const wchar_t* path) override;
    const wchar_t* get_local_path() override;
    void set_type(int32_t type) override;
    int32_t get_type() override;
    void set_result(int32_t result) override;
    int32_t get_result() override;
    void set_server_file(const wchar_t* reference) override;
    const wchar_t* get_server_file() override;
    void set_timeout(int32_t seconds) override;
    int32_t get_timeout() override;
    void set_file_size(uint64_t size) override;
    uint64_t get_file_size() override;
    void set_transferred(uint64_t bytes) override;
    uint64_t get_transferred() override;
    void set_speed(int32_t bytes_per_second) override;
    int32_t get_speed() override;
    void set_expire_time(const wchar_t* text) override;
    const wchar_t* get_expire_time() override;
    void set_md5(const wchar_t* md5) override;
    const wchar_t* get_md5() override;
    void add_header(const wchar_t* name, const wchar_t* value) override;
    void set_flag(int32_t flag) override;
    int32_t get_flag() override;

    // The extra headers in their order (the interface has no getter for them).
    std::vector<std::pair<std::wstring, std::wstring>> headers();

private:
    template <class T>
    void store(T& field, T value);
    template <class T>
    T load(const T& field);
    void store_text(std::wstring& field, const wchar_t* text);
    const wchar_t* text_of(const std::wstring& field);

    const uint64_t id_;
    session_callback callback_ = nullptr;
    std::wstring url_;
    std::wstring local_path_;
    int32_t type_ = 0;
    int32_t result_ = 0;
    std::wstring server_file_;
    int32_t timeout_ = 0;
    uint64_t file_size_ = 0;
    uint64_t transferred_ = 0;
    int32_t speed_ = 0;
    std::wstring expire_time_;
    std::wstring md5_;
    std::vector<std::pair<std::wstring, std::wstring>> headers_;
    int32_t flag_ = 0;
};

// Copies a text field under the session's lock: the engine keeps no pointer into a session that
// its caller may change.
std::wstring copy_text(isession* session, const wchar_t* (isession::*getter)());

// The extra headers in their order, copied under the session's lock.
std::vector<std::pair<std::wstring, std::wstring>> copy_headers(isession* session);

}  // namespace qel::file_trans
