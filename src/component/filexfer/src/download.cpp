// The download: a GET of the session's URL into the local path with throttled progress, and for
// offline files a check of the written file's MD5.
#include <memory>

#include "framework/partial_file.h"
#include "framework/text.h"
#include "http_client.h"
#include "interface/log_interface.h"

namespace qel::file_trans {
namespace {

// Forgets the session when the download ends, so the engine keeps no pointer to it.
class running_session {
public:
    running_session(isession*& slot, isession* session) : slot_(slot) { slot_ = session; }
    ~running_session() { slot_ = nullptr; }
    running_session(const running_session&) = delete;
    running_session& operator=(const running_session&) = delete;

private:
    isession*& slot_;
};

}  // namespace

int http_client::download_file(isession* session, bool check_md5) {
    QEL_TRACE_SCOPE(L"http_client::download_file");
    if (!session) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"download_file failed, ptr_session is null");
        return -1;
    }
    running_session running(session_, session);
    const std::wstring url = copy_text(session, &isession::get_url);
    const std::wstring path = copy_text(session, &isession::get_local_path);
    const std::wstring expected = check_md5 ? copy_text(session, &isession::get_md5) : std::wstring();
    const std::wstring shown_url = url_for_log(url);
    meter_.set_window(100);
    meter_.set_mode(speed_meter::mode_difference);
    meter_.reset(session->get_file_size());

    std::unique_ptr<qel::curl::ihttpwrap, wrapper_release> wrap(new_wrapper());
    if (!wrap) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"download_file failed, query_interface_ex ihttpwrap failed");
        return -1;
    }
    if (!wrap->init()) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"download_file failed, curl init failed, url[%ls], file[%ls]",
                shown_url.c_str(), path.c_str());
        return -1;
    }
    // The transfer and the check act on a temporary file beside the target: a cancelled, failed
    // or wrong download leaves nothing under the file's name.
    // The transfer writes into this part file's stream, so it makes no part file of its own.
    qel::kx::utility::partial_file partial(qel::kx::utility::wide_to_utf8(path));
    FILE* const stream = partial.open();
    if (!stream) {
        QEL_LOG_INFO(L"download_file failed, cannot write beside file[%ls]", path.c_str());
        return -1;
    }
    const std::wstring temporary = qel::kx::utility::utf8_to_wide(partial.temporary_path());
    wrap->set_url(url.c_str());
    wrap->set_write_data(stream);
    wrap->set_mode(1);
    wrap->set_download_kind(qel::curl::download_kind::file);
    wrap->set_timeout(session->get_timeout());
    wrap->set_progress_function(&http_client::download_progress);
    wrap->set_progress_data(this);
    const int performed = wrap->perform();
    if (performed != 0) {
        if (performed == 1 && cancelled()) return 1;
        QEL_LOG_INFO(L"download_file failed, curl ret[%d], url[%ls], file[%ls]", performed, shown_url.c_str(),
                     path.c_str());
        return -1;
    }
    // Every received byte is on disk before the file is read again.
    wrap->reset();
    if (!partial.flush()) {
        QEL_LOG_INFO(L"download_file failed, cannot write file[%ls]", path.c_str());
        return -1;
    }
    if (check_md5 && !expected.empty() && check_file_hash(expected, session, temporary) != 0) {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR,
                L"download_file failed, check_file_hash failed, url[%ls], file[%ls]", shown_url.c_str(),
                path.c_str());
        return -1;
    }
    if (!partial.commit()) {
        QEL_LOG_INFO(L"download_file failed, cannot rename onto file[%ls]", path.c_str());
        return -1;
    }
    return 0;
}

int http_client::check_file_hash(const std::wstring& expected, isession* session, const std::wstring& path) {
    if (!session) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"http_client::check_file_hash failed, session is null");
        return -1;
    }
    // The lines name the file the user knows, not the temporary one checked.
    const std::wstring shown = copy_text(session, &isession::get_local_path);
    std::wstring computed;
    if (!hash_file(session, path, computed)) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"get file %ls hash code failed", shown.c_str());
        return -1;
    }
    if (expected != computed) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"file %ls check md5 failed, ori_md5=%ls, cal_md5=%ls", shown.c_str(),
                expected.c_str(), computed.c_str());
        return -1;
    }
    return 0;
}

}  // namespace qel::file_trans
