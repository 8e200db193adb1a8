#include "ferlo_host/login_workers.h"

#include <memory>
#include <vector>

#include <thread>
#include <wctype.h>

#include "framework/text.h"
#include "httpwrap/http_client_interface.h"
#include "interface/log_interface.h"
#include "winport/private_temp.h"
#include "winport/profile.h"

namespace ferlo {
namespace {

// The directory check's failure detail: the request did not reach an answer.
constexpr int32_t detail_no_answer = 0xFFFFF;

bool equals_ignoring_case(const std::string& text, const char* word) {
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size() || towlower(static_cast<unsigned char>(text[i])) != static_cast<wint_t>(word[i]))
            return false;
    }
    return i == text.size();
}

class client_holder {
public:
    explicit client_holder(qel::curl::http_client_interface* client) : client_(client) {}
    ~client_holder() {
        if (client_) client_->release();
    }
    client_holder(const client_holder&) = delete;
    client_holder& operator=(const client_holder&) = delete;
    qel::curl::http_client_interface* operator->() const { return client_; }
    explicit operator bool() const { return client_ != nullptr; }

private:
    qel::curl::http_client_interface* client_;
};

}  // namespace

std::string directory_query_value(const std::wstring& value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const std::string bytes = qel::kx::utility::wide_to_ansi(value.c_str());
    std::string out;
    for (unsigned char c : bytes) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (kept) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    }
    return out;
}

void run_directory_check(const directory_check& check, const http_client_factory& make_client,
                         const std::function<void(int32_t, int32_t)>& post_error,
                         const std::function<void(const std::wstring&, const std::wstring&)>& login) {
    const client_holder client(make_client ? make_client() : nullptr);
    if (!client) {
        post_error(-605, detail_no_answer);
        return;
    }
    const std::wstring account = qel::kx::utility::ansi_to_wide(directory_query_value(check.account).c_str());
    const std::wstring password =
        qel::kx::utility::ansi_to_wide(directory_query_value(check.password).c_str());
    client->add_param(L"username", account.c_str());
    client->add_param(L"pwd", password.c_str());
    std::string answer;
    if (client->get_text(check.check_url.c_str(), answer) != 0) {
        post_error(-405, detail_no_answer);
        return;
    }
    if (equals_ignoring_case(answer, "true")) {
        login(check.account, check.qel_pwd);
        return;
    }
    post_error(-600, 30603);
}

std::wstring crash_config_file() {
    const std::wstring folder = winport::private_temp_folder();
    return folder.empty() ? L"" : folder + L"qel_crash_conf.tmp";
}

bool write_crash_setting(const wchar_t* key, const std::wstring& value) {
    const std::wstring file = crash_config_file();
    return !file.empty() && winport::write_profile_string(L"crash", key, value.c_str(), file);
}

void fetch_dump_type(const std::wstring& url, const http_client_factory& make_client) {
    const client_holder client(make_client ? make_client() : nullptr);
    const std::wstring folder = winport::private_temp_folder();
    if (!client || folder.empty()) return;
    const std::wstring downloaded = folder + L"qel_crash_down.tmp";
    if (!client->save_to_file(url.c_str(), downloaded.c_str(), qel::curl::download_kind::file)) return;
    const int32_t type = winport::get_profile_int(L"Config", L"MINIDUMP_TYPE", 2, downloaded);
    write_crash_setting(L"dump_type", std::to_wstring(static_cast<uint32_t>(type)));
}

void write_crash_config(const std::wstring& upload_url, const std::wstring& http_url,
                        const http_client_factory& make_client) {
    if (!upload_url.empty()) write_crash_setting(L"crashlog_upload", upload_url);
    if (http_url.empty()) return;
    write_crash_setting(L"crashlog_http", http_url);
    login_worker_threads::instance().start(
        make_client, [http_url](const http_client_factory& tracked) { fetch_dump_type(http_url, tracked); });
}

login_worker_threads& login_worker_threads::instance() {
    static login_worker_threads threads;
    return threads;
}

login_worker_threads::login_worker_threads() {
    // The host's own end waits as long as it chose (`end_all`); a quit that never asked ends here
    // without a wait.
    threads_.set_end_limit(std::chrono::milliseconds(0));
}

void login_worker_threads::start(const http_client_factory& make_client,
                                 std::function<void(const http_client_factory&)> work) {
    threads_.start([make_client, work = std::move(work), keeper = threads_.token()] {
        // The clients this thread made, one reference each, cancelled by the keeper's end.
        std::vector<std::unique_ptr<qel::kx::utility::cancelled_at_end<qel::curl::http_client_interface>>> made;
        work([&made, &make_client, &keeper]() -> qel::curl::http_client_interface* {
            qel::curl::http_client_interface* client = make_client ? make_client() : nullptr;
            if (!client) return nullptr;
            client->add_ref();
            made.push_back(
                std::make_unique<qel::kx::utility::cancelled_at_end<qel::curl::http_client_interface>>(keeper, client));
            return client;
        });
    });
}

bool login_worker_threads::end_all(std::chrono::milliseconds limit) {
    threads_.set_end_limit(limit);
    const bool ended = threads_.end_all();
    threads_.set_end_limit(std::chrono::milliseconds(0));
    if (!ended) QEL_LOG_INFO(L"login_worker_threads::end_all thread(s) still running are left");
    return ended;
}

}  // namespace ferlo
