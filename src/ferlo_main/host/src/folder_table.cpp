// The main object's folders, Version.ini and ui_config.ini.
#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "ferlo_host/main_object.h"
#include "framework/path.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "winport/known_folders.h"
#include "winport/profile.h"

namespace {

// Profile strings are read like a 255-character buffer.
constexpr size_t profile_buffer = 255;

std::wstring with_separator(std::wstring folder) {
    if (folder.empty() || (folder.back() != L'/' && folder.back() != L'\\')) folder += L'/';
    return folder;
}

enum class root_state { usable, missing, not_writable };

// Whether the folder exists (or can be made) and this user may write there.
root_state check_data_root(const std::wstring& folder) {
    if (!qel::kx::utility::create_dir_tree(folder.c_str())) return root_state::missing;
    const std::string native = qel::kx::utility::wide_to_utf8(folder.c_str());
    if (::access(native.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return root_state::not_writable;
    return root_state::usable;
}

}  // namespace

std::wstring main_object::choose_data_root() const {
    std::wstring fallback = paths_[qel::kx::path_root];
    const std::wstring documents = winport::documents_folder();
    if (!documents.empty()) fallback = documents + L"/Mirvo9 Files/";
    const std::wstring configured = winport::get_profile_string(
        L"tolv", L"root_data_path", L"", paths_[qel::kx::path_exe] + L"tolv.ini", profile_buffer);
    if (configured.empty()) return fallback;
    const std::wstring root = with_separator(configured);
    return check_data_root(root) == root_state::usable ? root : fallback;
}

bool main_object::init_paths() {
    std::wstring root = paths_[qel::kx::path_exe];
    if (!qel::kx::utility::to_parent_dir(root)) root = paths_[qel::kx::path_exe] + L"../";
    path(qel::kx::path_root) = root;
    path(qel::kx::path_data) = root + L"data/";
    path(qel::kx::path_language) = root + L"language/";

    const std::wstring data_root = choose_data_root();
    path(qel::kx::path_data_root) = data_root;
    qel::kx::utility::simple_file_log::instance().set_location(data_root + L"log/", L"download_update");
    path(qel::kx::path_config) = data_root + L"config/";
    path(qel::kx::path_temp) = data_root + L"temp/";
    path(qel::kx::path_user) = data_root + L"user/";
    path(qel::kx::path_alluser) = data_root + L"alluser/";

    data_root_ok_ = check_data_root(data_root) == root_state::usable;
    if (!data_root_ok_) {
        report_invalid_data_root();
        return false;
    }
    for (int32_t index :
         {qel::kx::path_config, qel::kx::path_temp, qel::kx::path_user, qel::kx::path_alluser}) {
        qel::kx::utility::create_dir_tree(path(index).c_str());
    }
    const std::string from = qel::kx::utility::wide_to_utf8(path(qel::kx::path_data) + L"tolv_update.ini");
    const std::string to = qel::kx::utility::wide_to_utf8(path(qel::kx::path_config) + L"tolv_update.ini");
    std::error_code ignored;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, ignored);
    return true;
}

void main_object::report_invalid_data_root() {
    const UiLib::CDuiString caption = UiLib::CLanguageUI::GetString(L"common", L"error");
    const UiLib::CDuiString reason = UiLib::CLanguageUI::GetString(L"main", L"invalid_path");
    const std::wstring text = paths_[qel::kx::path_data_root] + L"\n" + reason.GetData();
    UiLib::MessageBoxW::Show(nullptr, text.c_str(), caption.GetData(), UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_ERROR);
}

void main_object::read_version() {
    const std::wstring file = paths_[qel::kx::path_exe] + L"Version.ini";
    version_ = winport::get_profile_string(L"VersionInfo", L"ver", L"", file, profile_buffer);
    sid_ = winport::get_profile_string(L"VersionInfo", L"sid", L"", file, profile_buffer);
}

int32_t main_object::get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    return winport::get_profile_int(section ? section : L"", key ? key : L"", fallback,
                                    paths_[qel::kx::path_data] + L"ui_config.ini");
}

std::wstring main_object::get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                               const wchar_t* fallback) {
    return winport::get_profile_string(section ? section : L"", key ? key : L"", fallback ? fallback : L"",
                                       paths_[qel::kx::path_data] + L"ui_config.ini", profile_buffer);
}
