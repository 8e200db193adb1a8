#include "session_impl.h"

#include <atomic>
#include <cwchar>

namespace qel::file_trans {
namespace {

std::atomic<uint64_t> last_session_id{0};

}  // namespace

session_impl::session_impl() : id_(++last_session_id) {}

bool session_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    add_ref();
    *out = static_cast<isession*>(this);
    return true;
}

const wchar_t* session_impl::name() {
    return interface_name;
}

template <class T>
void session_impl::store(T& field, T value) {
    lock();
    qel::kx::interface_lock guard(this);
    field = std::move(value);
}

template <class T>
T session_impl::load(const T& field) {
    lock();
    qel::kx::interface_lock guard(this);
    return field;
}

void session_impl::store_text(std::wstring& field, const wchar_t* text) {
    store(field, std::wstring(text ? text : L""));
}

const wchar_t* session_impl::text_of(const std::wstring& field) {
    lock();
    qel::kx::interface_lock guard(this);
    return field.c_str();
}

uint64_t session_impl::get_id() {
    return id_;
}

void session_impl::set_callback(session_callback callback) {
    store(callback_, callback);
}

// The callback runs without the session's lock, so that it may call back into the session and
// the component from any thread.
int32_t session_impl::notify(int32_t event) {
    const session_callback callback = load(callback_);
    return callback ? callback(event, this) : 0;
}

void session_impl::set_url(const wchar_t* url) {
    store_text(url_, url);
}

const wchar_t* session_impl::get_url() {
    return text_of(url_);
}

void session_impl::set_local_path(const wchar_t* path) {
    store_text(local_path_, path);
}

const wchar_t* session_impl::get_local_path() {
    return text_of(local_path_);
}

void session_impl::set_type(int32_t type) {
    store(type_, type);
}

int32_t session_impl::get_type() {
    return load(type_);
}

void session_impl::set_result(int32_t result) {
    store(result_, result);
}

int32_t session_impl::get_result() {
    return load(result_);
}

void session_impl::set_server_file(const wchar_t* reference) {
    store_text(server_file_, reference);
}

const wchar_t* session_impl::get_server_file() {
    return text_of(server_file_);
}

void session_impl::set_timeout(int32_t seconds) {
    store(timeout_, seconds);
}

int32_t session_impl::get_timeout() {
    return load(timeout_);
}

void session_impl::set_file_size(uint64_t size) {
    store(file_size_, size);
}

uint64_t session_impl::get_file_size() {
    return load(file_size_);
}

void session_impl::set_transferred(uint64_t bytes) {
    store(transferred_, bytes);
}

uint64_t session_impl::get_transferred() {
    return load(transferred_);
}

void session_impl::set_speed(int32_t bytes_per_second) {
    store(speed_, bytes_per_second);
}

int32_t session_impl::get_speed() {
    return load(speed_);
}

void session_impl::set_expire_time(const wchar_t* text) {
    store_text(expire_time_, text);
}

const wchar_t* session_impl::get_expire_time() {
    return text_of(expire_time_);
}

void session_impl::set_md5(const wchar_t* md5) {
    store_text(md5_, md5);
}

const wchar_t* session_impl::get_md5() {
    return text_of(md5_);
}

void session_impl::add_header(const wchar_t* name, const wchar_t* value) {
    lock();
    qel::kx::interface_lock guard(this);
    headers_.emplace_back(name ? name : L"", value ? value : L"");
}

std::vector<std::pair<std::wstring, std::wstring>> session_impl::headers() {
    return load(headers_);
}

void session_impl::set_flag(int32_t flag) {
    store(flag_, flag);
}

int32_t session_impl::get_flag() {
    return load(flag_);
}

std::wstring copy_text(isession* session, const wchar_t* (isession::*getter)()) {
    session->lock();
    qel::kx::interface_lock guard(session);
    const wchar_t* text = (session->*getter)();
    return text ? text : L"";
}

std::vector<std::pair<std::wstring, std::wstring>> copy_headers(isession* session) {
    auto* own = dynamic_cast<session_impl*>(session);
    return own ? own->headers() : std::vector<std::pair<std::wstring, std::wstring>>{};
}

}  // namespace qel::file_trans
