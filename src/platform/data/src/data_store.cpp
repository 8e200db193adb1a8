#include "data_store.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "schema.h"
#include "winport/user_secret.h"

namespace data_dll {
namespace {

namespace names = qel::kx::interface_names;
constexpr const wchar_t* kHandleNames[] = {names::isqlite3_db, names::isys_cfg,   names::ient_db,
                                           names::ibiz_db,     names::iui_cfg_db, names::icef_db};
constexpr std::size_t kEnterprise = 2, kBusiness = 3, kUiSettings = 4, kBrowser = 5, kSettings = 1;

// 64 hex digits of one random secret of the local user protect all four per-user databases.
constexpr const char* kKeyName = "data-component.key";
constexpr std::size_t kKeyChars = 64;

// A user number: decimal digits only, at most those of a 64-bit number.
bool is_user_number(const std::wstring& id) {
    return !id.empty() && id.size() <= 20 &&
           std::all_of(id.begin(), id.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool make_private_folder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           ::chmod(path.c_str(), 0700) == 0;
}

}  // namespace

data_store::data_store(std::chrono::milliseconds busy_timeout) {
    for (std::size_t i = 0; i < handles_.size(); ++i)
        handles_[i] = std::make_unique<database_handle>(kHandleNames[i], *this, busy_timeout);
}

isqlite3_db* data_store::find(const wchar_t* handle_name) {
    if (!handle_name) return nullptr;
    for (auto& handle : handles_) {
        if (std::wcscmp(handle->name(), handle_name) == 0) return handle.get();
    }
    return nullptr;
}

database_handle& data_store::handle_of(user_part part) {
    switch (part) {
        case user_part::enterprise:
            return *handles_[kEnterprise];
        case user_part::business:
            return *handles_[kBusiness];
        case user_part::browser:
            break;
    }
    return *handles_[kBrowser];
}

bool data_store::open_shared(const std::wstring& data_root) {
    std::wstring root = data_root;
    std::replace(root.begin(), root.end(), L'\\', L'/');
    if (root.empty()) return false;
    if (root.back() != L'/') root += L'/';
    const std::string folder = qel::kx::utility::wide_to_utf8(root) + "database/";
    std::lock_guard guard(lock_);
    if (!make_private_folder(folder)) {
        QEL_LOG_ERROR(L"data.dll cannot make its database folder: errno %d", errno);
        return false;
    }
    folder_ = folder;
    const bool settings =
        handles_[kSettings]->file().open(folder + "settings.db", {}, schema::system_settings());
    const bool ui = handles_[kUiSettings]->file().open(folder + "ui_settings.db", {}, schema::ui_settings());
    return settings && ui;
}

std::string data_store::user_folder() const {
    return folder_ + user_id_ + "/";
}

bool data_store::open_user(const wchar_t* user_id) {
    const std::wstring id = user_id ? user_id : L"";
    if (!is_user_number(id)) {
        QEL_LOG_ERROR(L"data.dll create_user_db refused a user id that is not a number");
        return false;
    }
    std::lock_guard guard(lock_);
    if (folder_.empty()) return false;
    const std::string number = qel::kx::utility::wide_to_utf8(id);
    if (number == user_id_ && user().is_open()) return true;
    if (number != user_id_) {
        for (std::size_t i : {std::size_t{0}, kEnterprise, kBusiness, kBrowser}) handles_[i]->file().close();
        user_id_ = number;
    }
    const auto key = winport::user_secret(kKeyName, kKeyChars);
    if (!key) {
        QEL_LOG_ERROR(L"data.dll has no key for the user databases");
        return false;
    }
    if (!make_private_folder(user_folder())) {
        QEL_LOG_ERROR(L"data.dll cannot make the user's folder: errno %d", errno);
        return false;
    }
    return user().file().open(user_folder() + "user.db", *key, schema::user());
}

bool data_store::open_user_part(user_part part) {
    std::lock_guard guard(lock_);
    if (user_id_.empty() || !user().is_open()) return false;
    database_handle& handle = handle_of(part);
    if (handle.is_open()) return true;
    const auto key = winport::user_secret(kKeyName, kKeyChars);
    if (!key) return false;
    switch (part) {
        case user_part::enterprise:
            return handle.file().open(user_folder() + "enterprise.db", *key, schema::enterprise());
        case user_part::business:
            return handle.file().open(user_folder() + "business.db", *key, schema::business());
        case user_part::browser:
            break;
    }
    return handle.file().open(user_folder() + "browser.db", *key, schema::browser());
}

}  // namespace data_dll
