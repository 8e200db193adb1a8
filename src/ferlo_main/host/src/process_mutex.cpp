#include "ferlo_host/process_mutex.h"

#include <cwchar>

#include "ferlo_host/main_object.h"
#include "framework/md5.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "winport/profile.h"

namespace ferlo {

namespace {

// MD5 hex of the text's UTF-16LE code units.
std::wstring md5_name(const std::wstring& text) {
    const std::u16string units = qel::kx::utility::wide_to_utf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xff));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    char hex[33] = {};
    CMD5 digest;
    digest.md5_buffer(bytes.data(), bytes.size(), hex);
    return qel::kx::utility::utf8_to_wide(hex);
}

// Room for one server address or port of the service's file.
constexpr std::size_t kServiceValueBuffer = 256;

bool is_empty(const wchar_t* text) {
    return !text || !*text;
}

}  // namespace

process_mutex::process_mutex(sid_source sid, user_source user, service_source service)
    : sid_(std::move(sid)), user_(std::move(user)), service_(std::move(service)) {}

process_mutex& process_mutex::instance() {
    static process_mutex host_mutexes(
        [] {
            main_object* main = main_object::instance();
            return std::wstring(main ? main->get_sid() : L"");
        },
        [] {
            main_object* main = main_object::instance();
            return main ? read_signed_in_user(*main) : signed_in_user{};
        },
        [] {
            main_object* main = main_object::instance();
            const wchar_t* data = main ? main->get_path(qel::kx::path_data) : nullptr;
            return sign_in_service(data ? data : L"");
        });
    return host_mutexes;
}

std::wstring process_mutex::scoped(const std::wstring& name) const {
    const std::wstring service = service_ ? service_() : std::wstring();
    return service.empty() ? name : md5_name(service) + L"\\" + name;
}

std::wstring process_mutex::logging_name(const std::wstring& account) const {
    return md5_name(sid_() + L"Logging_" + account);
}

std::wstring process_mutex::login_name(const std::wstring& identifier) const {
    return md5_name(sid_() + identifier);
}

bool process_mutex::probe(const std::wstring& name) const {
    return winport::NamedMutex::is_held(scoped(name));
}

bool process_mutex::IsUserLogging(const wchar_t* account) {
    if (is_empty(account)) return false;
    if (probe(logging_name(account))) {
        QEL_LOG_INFO(L"process_mutex::IsUserLogging(): already login, user[%zu]", std::wcslen(account));
        return true;
    }
    if (probe(login_name(account))) {
        QEL_LOG_INFO(L"process_mutex::IsUserLogin(): already login, user[%zu]", std::wcslen(account));
        return true;
    }
    return false;
}

bool process_mutex::SetUserLogging(const wchar_t* account) {
    if (is_empty(account)) return false;
    auto mutex = std::make_unique<winport::NamedMutex>(scoped(logging_name(account)));
    switch (mutex->result()) {
        case winport::NamedMutex::Result::already_exists:
            QEL_LOG_INFO(L"process_mutex::SetUserLogging(): ERROR_ALREADY_EXISTS, user[%zu]",
                         std::wcslen(account));
            return false;
        case winport::NamedMutex::Result::failed:
            QEL_LOG_INFO(L"process_mutex::SetUserLogging(): except, user[%zu]", std::wcslen(account));
            return false;
        case winport::NamedMutex::Result::created:
            break;
    }
    // A mutex kept from an earlier attempt goes first.
    ReleaseUserLogging();
    m_strLoggingAccount = account;
    logging_mutex_ = std::move(mutex);
    QEL_LOG_INFO(L"process_mutex::SetUserLogging(): success, user[%zu]", std::wcslen(account));
    return true;
}

void process_mutex::ReleaseUserLogging() {
    if (!logging_mutex_) return;
    logging_mutex_.reset();
    m_strLoggingAccount.clear();
}

void process_mutex::SetUserLogin() {
    const signed_in_user user = user_();
    const std::wstring number = std::to_wstring(user.number);
    if (number != (user_id_text_.empty() ? L"0" : user_id_text_)) {
        user_id_text_ = number;
        CreateProceeMutex(user_id_text_);
    }
    replace_identifier(login_name1_, user.first_id);
    replace_identifier(login_name2_, user.second_id);
}

void process_mutex::replace_identifier(std::wstring& kept, const std::wstring& current) {
    if (current == kept) return;
    if (!kept.empty()) ReleaseProcessMutex(kept);
    CreateProceeMutex(current);
    kept = current;
}

void process_mutex::CreateProceeMutex(const std::wstring& identifier) {
    if (identifier.empty()) return;
    const std::wstring name = login_name(identifier);
    if (mutex_table_.count(name)) return;
    auto mutex = std::make_unique<winport::NamedMutex>(scoped(name));
    switch (mutex->result()) {
        case winport::NamedMutex::Result::already_exists:
            QEL_LOG_INFO(L"process_mutex::CreateProceeMutex(): ERROR_ALREADY_EXISTS, user[%zu]",
                         identifier.size());
            return;
        case winport::NamedMutex::Result::failed:
            QEL_LOG_INFO(L"process_mutex::CreateProceeMutex(): except, user[%zu]", identifier.size());
            return;
        case winport::NamedMutex::Result::created:
            mutex_table_.emplace(name, std::move(mutex));
            QEL_LOG_INFO(L"process_mutex::CreateProceeMutex(): success, user[%zu]", identifier.size());
            return;
    }
}

void process_mutex::ReleaseProcessMutex(const std::wstring& identifier) {
    if (identifier.empty()) return;
    if (mutex_table_.erase(login_name(identifier))) {
        QEL_LOG_INFO(L"process_mutex::ReleaseProcessMutex(): success, user[%zu]", identifier.size());
    }
}

void process_mutex::ReleaseAllProcessMutex() {
    mutex_table_.clear();
    QEL_LOG_INFO(L"process_mutex::ReleaseAllProcessMutex()");
}

std::wstring sign_in_service(const std::wstring& data_folder) {
    if (data_folder.empty()) return {};
    const std::wstring file = data_folder + L"web_srv.ini";
    std::wstring service;
    for (const wchar_t* key : {L"lgs_addr", L"lgs_port", L"im_addr", L"im_port"}) {
        service += winport::get_profile_string(L"client_data_config", key, L"", file, kServiceValueBuffer);
        service += L'|';
    }
    return service == L"||||" ? std::wstring() : service;
}

login_gate begin_login(process_mutex& mutexes, const wchar_t* account) {
    if (is_empty(account)) return login_gate::refused;
    if (mutexes.IsUserLogging(account)) return login_gate::already_signed_in;
    // Another process may have started the same login since the probe: then this one stops.
    return mutexes.SetUserLogging(account) ? login_gate::proceed : login_gate::refused;
}

}  // namespace ferlo
