// The chunked upload: MD5 first, the optional existence check, then POSTs of at most 64 KiB
// whose identity and place travel in request headers; the server answers in headers.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "framework/path.h"
#include "framework/text.h"
#include "http_client.h"
#include "interface/log_interface.h"

namespace qel::file_trans {
namespace {

constexpr uint64_t chunk_size = 65536;

using file_ptr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The extension of the file name (never of a folder on its path): the text after its last ".",
// empty when there is none or only a leading one.
std::wstring extension_of(const std::wstring& file_name) {
    const size_t dot = file_name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? std::wstring() : file_name.substr(dot + 1);
}

uint64_t size_of(const std::wstring& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(qel::kx::utility::wide_to_utf8(path), error);
    return error ? 0 : static_cast<uint64_t>(size);
}

void add_headers(qel::curl::ihttpwrap* wrap,
                 const std::vector<std::pair<std::wstring, std::wstring>>& headers) {
    for (const auto& [name, value] : headers) wrap->add_header(name.c_str(), value.c_str());
}

}  // namespace

int http_client::check_file_exist(isession* session, qel::curl::ihttpwrap* wrap, const std::wstring& md5) {
    QEL_TRACE_SCOPE(L"http_client::check_file_exist");
    if (!session) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_file_exist failed, ptr_session is null");
        return -1;
    }
    if (!wrap) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_file_exist failed, curl is null");
        return -1;
    }
    if (cancelled()) return 1;
    if (!wrap->init()) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_file_exist failed, curl init failed");
        return -1;
    }
    const std::wstring path = copy_text(session, &isession::get_local_path);
    const std::wstring file_name = qel::kx::utility::file_name_of_path(path.c_str(), false);
    wrap->set_mode(0);
    wrap->set_url(copy_text(session, &isession::get_url).c_str());
    wrap->set_file_path(path.c_str());
    wrap->set_progress_function(&http_client::request_progress);
    wrap->set_progress_data(this);
    wrap->add_header(L"request-type", L"file-op");
    wrap->add_header(L"op-type", L"upload");
    wrap->add_header(L"file-type", L"file");
    wrap->add_header(L"file-name", (md5 + L"." + extension_of(file_name)).c_str());
    wrap->add_header(L"file-md5", md5.c_str());
    wrap->add_header(L"sender_nbr", account_number().c_str());
    wrap->add_header(L"Content-Length", L"0");
    add_headers(wrap, copy_headers(session));
    wrap->perform();
    return cancelled() ? 1 : 0;
}

void http_client::report_chunk(isession* session, uint64_t offset, uint64_t length) {
    meter_.add(length);
    const int64_t now = now_tick();
    if (last_report_ && now - *last_report_ <= 300) return;
    session->set_transferred(offset == 0 ? length : offset);
    session->set_speed(meter_.speed());
    session->notify(event_progress);
    last_report_ = now;
}

int http_client::send_chunk(isession* session, qel::curl::ihttpwrap* wrap, const char* bytes, uint64_t offset,
                            uint64_t length, const std::wstring& md5, const std::wstring& request_id,
                            const std::wstring& file_name, const std::wstring& file_length) {
    const std::wstring chunk_length = std::to_wstring(length);
    wrap->reset();
    wrap->set_url(copy_text(session, &isession::get_url).c_str());
    wrap->set_mode(0);
    wrap->set_progress_function(&http_client::request_progress);
    wrap->set_progress_data(this);
    wrap->add_header(L"request-type", L"file-op");
    wrap->add_header(L"op-type", L"upload");
    wrap->add_header(L"file-type", L"file");
    wrap->add_header(L"file-name", file_name.c_str());
    wrap->add_header(L"file-md5", md5.c_str());
    wrap->add_header(L"file-len", file_length.c_str());
    if (!request_id.empty()) wrap->add_header(L"request-id", request_id.c_str());
    wrap->add_header(L"data-len", chunk_length.c_str());
    wrap->add_header(L"Content-Length", chunk_length.c_str());
    wrap->add_header(L"data-flag", L"0");
    wrap->add_header(L"acc-nbr", account_number().c_str());
    wrap->add_header(L"data-offset", std::to_wstring(offset).c_str());
    wrap->set_post_data(bytes);
    wrap->set_post_size(static_cast<int>(length));
    add_headers(wrap, copy_headers(session));
    if (wrap->perform() != 0) {
        if (cancelled()) return 1;
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"upload_file_split failed, curl perform failed");
        return -1;
    }
    if (wrap->get_response_header(L"ret-code") != L"0") {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR,
                L"upload_file_split failed, ret_code is null or ret_code not equal to 0");
        return -1;
    }
    return 0;
}

int http_client::upload_file_split(isession* session, bool check_exist) {
    QEL_TRACE_SCOPE(L"http_client::upload_file_split");
    if (!session) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split failed, ptr_session is null");
        return -1;
    }
    std::unique_ptr<qel::curl::ihttpwrap, wrapper_release> wrap(new_wrapper());
    if (!wrap) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split failed, query_interface_ex ihttpwrap failed");
        return -1;
    }
    const std::wstring path = copy_text(session, &isession::get_local_path);
    const std::wstring file_name = qel::kx::utility::file_name_of_path(path.c_str(), false);
    const uint64_t size = size_of(path);
    session->set_file_size(size);
    meter_.set_window(6);
    meter_.set_mode(speed_meter::mode_sum);
    meter_.reset(size);
    const std::wstring file_length = std::to_wstring(size);

    std::wstring md5;
    if (!hash_file(session, md5)) {
        if (cancelled()) {
            QEL_LOG_DEBUG(L"upload_file_split cancel");
            return 1;
        }
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split failed, MD5_File failed");
        return -1;
    }
    session->set_md5(md5.c_str());
    context_.hashes->set_md5(path, md5);
    if (cancelled()) return 1;

    std::wstring request_id;
    if (check_exist) {
        const int checked = check_file_exist(session, wrap.get(), md5);
        if (cancelled()) return 1;
        if (checked != 0) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split failed, check_file_exist failed");
            return -1;
        }
        const std::wstring ret_code = wrap->get_response_header(L"ret-code");
        const std::wstring ret_msg = wrap->get_response_header(L"ret-msg");
        request_id = wrap->get_response_header(L"request-id");
        const std::wstring expire_time = wrap->get_response_header(L"expire-time");
        QEL_LOG_INFO(
            L"http_client::upload_file_split ret-code=%ls, ret-msg=%ls, request-id=%ls, expire-time=%ls, md5=%ls",
            ret_code.c_str(), url_for_log(ret_msg).c_str(), request_id.c_str(), expire_time.c_str(),
            md5.c_str());
        if (ret_code == L"-1") {
            QEL_LOG(QEL_ERROR | QEL_LM_DEBUG, L"upload_file_split, file=%ls is exist", path.c_str());
            session->set_server_file(server_file_reference(ret_msg, request_id, path).c_str());
            session->set_expire_time(expire_time.c_str());
            return 0;
        }
        if (ret_code != L"0") {
            QEL_LOG_DEBUG(L"upload_file_split, file=%ls ret_code is unknown.", path.c_str());
            return -1;
        }
        session->set_url(ret_msg.c_str());
    }

    if (cancelled()) return 1;
    if (!wrap->init()) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split failed, curl init failed");
        return -1;
    }
    std::vector<char> buffer(chunk_size);
    file_ptr file(std::fopen(qel::kx::utility::wide_to_utf8(path).c_str(), "rb"), &std::fclose);
    if (!file) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split failed, _tfopen_s file=%ls failed", path.c_str());
        return -1;
    }
    if (cancelled()) {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"upload_file_split cancel, filename=%ls", path.c_str());
        return 1;
    }

    uint64_t offset = 0;
    for (;;) {
        const uint64_t length = std::min(size - offset, chunk_size);
        if (length == 0) break;
        if (std::fread(buffer.data(), 1, length, file.get()) != length) {
            QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"upload_file_split failed, fread_s return not equal to len");
            return -1;
        }
        report_chunk(session, offset, length);
        const int sent = send_chunk(session, wrap.get(), buffer.data(), offset, length, md5, request_id,
                                    file_name, file_length);
        if (sent != 0) return sent;
        offset += length;
        if (cancelled()) {
            QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"upload_file_split cancel, filename=%ls", path.c_str());
            return 1;
        }
    }
    QEL_LOG(QEL_BUG | QEL_LM_BUG, L"upload_file_split len < 0, total_size = %lld, send_len=%lld, buf_size=%d",
            static_cast<long long>(size), static_cast<long long>(offset), static_cast<int>(chunk_size));
    const std::wstring ret_msg = wrap->get_response_header(L"ret-msg");
    if (!ret_msg.empty()) session->set_server_file(server_file_reference(ret_msg, request_id, path).c_str());
    const std::wstring expire_time = wrap->get_response_header(L"expire-time");
    if (!expire_time.empty()) session->set_expire_time(expire_time.c_str());
    return 0;
}

}  // namespace qel::file_trans
