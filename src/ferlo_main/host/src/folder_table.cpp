// The rules of the main object's folder table: where the data root is and whether it is usable.
#include "ferlo_host/folder_table.h"

#include <cerrno>
#include <unistd.h>

#include "framework/path.h"
#include "framework/text.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "update_files/update_files.h"
#include "winport/profile.h"

namespace ferlo {

std::wstring application_root(const std::wstring& program_folder) {
    std::wstring root = program_folder;
    if (!qel::kx::utility::to_parent_dir(root)) root = program_folder + L"../";
    return root;
}

root_state check_data_root(const std::wstring& folder) {
    if (!qel::kx::utility::create_dir_tree(folder.c_str())) return root_state::missing;
    const std::string native = qel::kx::utility::wide_to_utf8(folder.c_str());
    if (::access(native.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return root_state::not_writable;
    return root_state::usable;
}

std::wstring choose_data_root(const std::wstring& program_folder, const std::wstring& app_root) {
    const std::wstring fallback = default_data_root(app_root);
    const std::wstring root = qel::kx::utility::read_root_data_path(program_folder);
    if (root.empty()) return fallback;
    return check_data_root(root) == root_state::usable ? root : fallback;
}

void report_invalid_data_root(const std::wstring& data_root) {
    const UiLib::CDuiString caption = UiLib::CLanguageUI::GetString(L"common", L"error");
    const UiLib::CDuiString reason = UiLib::CLanguageUI::GetString(L"main", L"invalid_path");
    const std::wstring text = data_root + L"\n" + reason.GetData();
    UiLib::MessageBoxW::Show(nullptr, text.c_str(), caption.GetData(), UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_ERROR);
}

}  // namespace ferlo
