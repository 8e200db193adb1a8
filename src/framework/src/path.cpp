#include "framework/path.h"

#include <sys/stat.h>

#include "framework/text.h"
#include "winport/known_folders.h"
#include "winport/profile.h"

namespace qel::kx::utility {
namespace {

bool is_separator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

std::string native_path(std::wstring path) {
    for (auto& c : path)
        if (c == L'\\') c = L'/';
    return wide_to_utf8(path);
}

size_t last_separator(const std::wstring& path, size_t before = std::wstring::npos) {
    return path.find_last_of(L"/\\", before);
}

}  // namespace

std::wstring as_folder(std::wstring folder) {
    for (auto& c : folder)
        if (c == L'\\') c = L'/';
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

std::wstring read_root_data_path(const std::wstring& program_folder) {
    // Read like a 255-character buffer, as every profile string.
    return as_folder(
        winport::get_profile_string(L"tolv", L"root_data_path", L"", program_folder + L"tolv.ini", 255));
}

std::wstring get_module_dir() {
    return winport::program_folder();
}

bool is_dir_exist(const wchar_t* path) {
    std::wstring copy = path ? path : L"";
    if (copy.size() > 1 && is_separator(copy.back())) copy.pop_back();
    if (copy.empty()) return false;
    struct stat info {};
    return ::stat(native_path(copy).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool create_dir_tree(const wchar_t* path) {
    if (is_dir_exist(path)) return true;
    const std::wstring copy = path ? path : L"";
    for (size_t at = 1; at < copy.size(); ++at) {
        if (is_separator(copy[at])) ::mkdir(native_path(copy.substr(0, at)).c_str(), 0755);
    }
    return is_dir_exist(path);
}

bool to_parent_dir(std::wstring& path) {
    size_t cut = last_separator(path);
    if (cut == std::wstring::npos) return false;
    if (cut + 1 == path.size()) {
        if (cut == 0) return false;
        cut = last_separator(path, cut - 1);
        if (cut == std::wstring::npos) return false;
    }
    path.resize(cut + 1);
    return true;
}

std::wstring file_name_of_path(const wchar_t* path, bool strip_extension) {
    std::wstring name = path ? path : L"";
    const size_t cut = last_separator(name);
    if (cut != std::wstring::npos) name.erase(0, cut + 1);
    if (strip_extension) {
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos && dot != 0) name.resize(dot);
    }
    return name;
}

}  // namespace qel::kx::utility
