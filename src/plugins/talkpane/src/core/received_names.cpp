/*
 * Turns a file name offered by the other side into a path inside the receive folder.
 * plain_received_name reduces the offer to a bare name, and received_file_target makes it unique
 * and checks that the resolved result still lies directly in the folder. An empty string means
 * refused, so callers must test for it before opening anything.
 */
#include "talkpane/received_names.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

#include "interface/log_interface.h"
#include "talkpane/file_helpers.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

namespace fs = std::filesystem;

// Besides a leading slash or backslash, a drive prefix counts, with or without a slash behind it:
// "C:a.txt" is absolute here.
bool is_absolute_form(const std::wstring& name) {
    if (name.empty()) return false;
    if (name[0] == L'/' || name[0] == L'\\') return true;
    return name.size() >= 2 && name[1] == L':' && std::iswalpha(name[0]);
}

// The canonical form of an existing folder, or of the lexical path when it cannot be resolved.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

}  // namespace

std::wstring plain_received_name(const std::wstring& offered) {
    if (is_absolute_form(offered)) return {};
    std::wstring name = get_file_name(offered);
    if (name.empty() || name == L"." || name == L"..") return {};
    return name;
}

std::wstring received_file_target(const std::wstring& folder, const std::wstring& offered, bool is_folder) {
    const std::wstring name = plain_received_name(offered);
    if (name.empty() || folder.empty()) {
        QEL_LOG_ERROR(L"received_file_target refused the offered name, length=%d",
                      static_cast<int>(offered.size()));
        return {};
    }
    std::wstring base = folder;
    if (base.back() != L'/' && base.back() != L'\\') base += L'/';
    const std::wstring target = make_unique_path(base + name, is_folder);

    const fs::path target_path(to_narrow(target));
    std::error_code error;
    // symlink_status looks at the link itself and does not follow it, so a link whose target is
    // missing is found too.
    const bool is_link = fs::is_symlink(fs::symlink_status(target_path, error));
    const fs::path inside = resolved(fs::path(to_narrow(base + L"probe"))).parent_path();
    if (is_link || resolved(target_path).parent_path() != inside) {
        QEL_LOG_ERROR(L"received_file_target: the target leaves the folder, length=%d",
                      static_cast<int>(offered.size()));
        return {};
    }
    return target;
}

}  // namespace qel::talkpane
