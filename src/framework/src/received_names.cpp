#include "framework/received_names.h"

#include <filesystem>
#include <system_error>

#include "framework/md5.h"
#include "framework/text.h"

namespace qel::kx::utility {

namespace {

namespace fs = std::filesystem;

fs::path native(const std::wstring& path) {
    return fs::path(wide_to_utf8(path));
}

bool exists(const std::wstring& path) {
    std::error_code error;
    return fs::exists(native(path), error);
}

// The canonical form of an existing folder, else the lexical form.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

}  // namespace

std::wstring received_file_name(const std::wstring& given) {
    if (given.find(L'\0') != std::wstring::npos) return {};
    const auto separator = given.find_last_of(L"/\\");
    std::wstring name = separator == std::wstring::npos ? given : given.substr(separator + 1);
    if (name.empty() || name == L"." || name == L"..") return {};
    return name;
}

std::wstring free_path(const std::wstring& path, bool is_folder, const held_path& held) {
    const auto taken = [&held](const std::wstring& candidate) {
        return exists(candidate) || (held && held(candidate));
    };
    if (!taken(path)) return path;
    // The dot of the file name, not one of a folder above it.
    const auto dot = path.find_last_of(L'.');
    const auto separator = path.find_last_of(L"/\\");
    const bool has_extension =
        !is_folder && dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator);
    for (int n = 1;; ++n) {
        const std::wstring mark = L"(" + std::to_wstring(n) + L")";
        const std::wstring candidate =
            has_extension ? path.substr(0, dot) + mark + path.substr(dot) : path + mark;
        if (!taken(candidate)) return candidate;
    }
}

std::wstring received_file_target(const std::wstring& folder, const std::wstring& given, bool is_folder,
                                  const held_path& held) {
    const std::wstring name = received_file_name(given);
    if (name.empty() || folder.empty()) return {};
    std::wstring base = folder;
    if (base.back() != L'/' && base.back() != L'\\') base += L'/';
    const std::wstring target = free_path(base + name, is_folder, held);
    std::error_code error;
    const bool is_link = fs::is_symlink(fs::symlink_status(native(target), error));
    const fs::path inside = resolved(native(base + L"probe")).parent_path();
    if (is_link || resolved(native(target)).parent_path() != inside) return {};
    return target;
}

std::wstring address_digest(const std::wstring& address) {
    const std::string bytes = wide_to_utf8(address);
    char digest[33] = {};
    CMD5().md5_buffer(bytes.data(), bytes.size(), digest);
    return utf8_to_wide(digest);
}

std::wstring address_copy_name(const std::wstring& address) {
    constexpr size_t kLongestExtension = 8;
    const std::wstring path = address.substr(0, address.find_first_of(L"?#"));
    const size_t separator = path.find_last_of(L"/\\");
    const std::wstring last = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const size_t dot = last.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : last.substr(dot + 1);
    bool usable = !extension.empty() && extension.size() <= kLongestExtension;
    for (wchar_t& c : extension) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        usable = usable && ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'));
    }
    return address_digest(address) + (usable ? L"." + extension : std::wstring());
}

}  // namespace qel::kx::utility
