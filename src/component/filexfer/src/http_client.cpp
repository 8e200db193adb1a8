#include "http_client.h"

#include "framework/md5.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "md5_status_callback.h"
#include "safe_text.h"

namespace qel::file_trans {

std::wstring url_for_log(const std::wstring& url) {
    return qel::kx::utility::utf8_to_wide(qel::curl::url_for_log(qel::kx::utility::wide_to_utf8(url)));
}

http_client::http_client(const engine_context& context, std::atomic<int32_t>& cancel_flag)
    : context_(context), cancel_flag_(cancel_flag) {}

bool http_client::hash_file(isession* session, std::wstring& md5) {
    return hash_file(session, copy_text(session, &isession::get_local_path), md5);
}

bool http_client::hash_file(isession* session, const std::wstring& path, std::wstring& md5) {
    md5_status_callback_impl progress(session, cancel_flag_);
    CMD5 digest;
    digest.status_callback = &progress;
    char hex[33] = {};
    if (!digest.md5_file(path.c_str(), hex)) return false;
    md5 = qel::kx::utility::utf8_to_wide(hex);
    return true;
}

std::wstring http_client::server_file_reference(const std::wstring& ret_msg, const std::wstring& request_id,
                                                const std::wstring& local_path) const {
    if (ret_msg.empty() || ret_msg.find(L'|') == std::wstring::npos || request_id.empty()) return ret_msg;
    return request_id + L"|" + ret_msg + L"@##md5:" + context_.hashes->get_md5(local_path);
}

std::wstring http_client::account_number() const {
    const int32_t number = context_.users ? context_.users->get_user_number() : 0;
    return std::to_wstring(number);
}

qel::curl::ihttpwrap* http_client::new_wrapper() const {
    void* found = nullptr;
    if (!context_.host || !context_.host->query_interface_ex(&found, qel::kx::module_ids::httpwrap,
                                                             qel::curl::ihttpwrap::interface_name))
        return nullptr;
    return static_cast<qel::curl::ihttpwrap*>(found);
}

int http_client::request_progress(void* engine, double, double, double, double) {
    return static_cast<http_client*>(engine)->cancelled() ? 1 : 0;
}

int http_client::download_progress(void* engine, double, double download_now, double, double) {
    auto* self = static_cast<http_client*>(engine);
    if (self->cancelled()) return 1;
    const auto now_bytes = static_cast<uint64_t>(download_now);
    if (now_bytes == self->meter_.last_bytes()) return 0;
    self->meter_.add(now_bytes);
    const int64_t now = now_tick();
    if (!self->last_report_) {
        self->last_report_ = now;
    } else if (now - *self->last_report_ > 300 && self->session_) {
        self->session_->set_transferred(now_bytes);
        self->session_->set_speed(self->meter_.speed());
        self->session_->notify(event_progress);
        self->last_report_ = now;
    }
    return 0;
}

}  // namespace qel::file_trans
