/*
 * Offers path, size and name helpers over wide-string paths, which native_path turns into the
 * narrow form the file system takes. File system errors are caught in error codes and come back as
 * plain answers such as false or -1, not as exceptions.
 */
#include "talkpane/file_helpers.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/received_names.h"
#include "talkpane/util.h"

namespace qel::talkpane {

std::filesystem::path native_path(const std::wstring& path) {
    // An ASCII text is those bytes already (pictures are checked at every row build).
    for (const wchar_t c : path)
        if (c < 0 || c >= 0x80) return std::filesystem::path(to_narrow(path));
    return std::filesystem::path(std::string(path.begin(), path.end()));
}

namespace {

namespace fs = std::filesystem;

bool exists(const std::wstring& path) {
    std::error_code error;
    return fs::exists(native_path(path), error);
}

std::wstring::size_type last_separator(const std::wstring& path) {
    return path.find_last_of(L"/\\");
}

}  // namespace

// "/a/b.txt" gives "b.txt", a text without a separator is returned whole, and a path ending in one
// gives an empty name.
std::wstring get_file_name(const std::wstring& path) {
    const auto cut = last_separator(path);
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// An existing directory comes back unchanged. Otherwise the separator is kept, so "/a/b.txt" gives
// "/a/", while a bare name gives an empty string.
std::wstring get_dir_path(const std::wstring& path) {
    if (is_directory(path)) return path;
    const auto cut = last_separator(path);
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

int64_t get_file_size(const std::wstring& path) {
    // Opened at its end, the stream has its position equal to the size. Directories are ruled out
    // separately, because opening one can succeed on some platforms.
    std::ifstream file(native_path(path), std::ios::binary | std::ios::ate);
    if (!file || is_directory(path)) return -1;
    return static_cast<int64_t>(file.tellg());
}

std::wstring format_file_size(int64_t bytes) {
    const float count = static_cast<float>(bytes);
    wchar_t text[64];
    // The steps are powers of 1024: 1023 gives "1023.00B" and 1536 gives "1.50KB".
    if (bytes < 1024)
        swprintf(text, 64, L"%.2fB", count);
    else if (bytes < 1048576)
        swprintf(text, 64, L"%.2fKB", count / 1024);
    else if (bytes < 1073741824)
        swprintf(text, 64, L"%.2fMB", count / (1024.0f * 1024.0f));
    else
        swprintf(text, 64, L"%.2fGB", count / (1024.0f * 1024.0f * 1024.0f));
    return text;
}

bool is_directory(const std::wstring& path) {
    std::error_code error;
    return fs::is_directory(native_path(path), error);
}

bool is_file_locked(const std::wstring&) {
    return false;
}

// Empty means that the walk meets no regular file with content, so a tree of subfolders and
// zero-byte files counts as empty.
bool is_folder_empty(const std::wstring& folder) {
    std::error_code error;
    fs::recursive_directory_iterator walk(native_path(folder), fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code size_error;
        // A failed file_size returns a huge value, hence the test of size_error after it. Its own
        // error code keeps one unreadable file from ending the walk.
        if (walk->is_regular_file(size_error) && walk->file_size(size_error) > 0 && !size_error) return false;
    }
    return true;
}

bool find_locked_file(const std::wstring& folder, std::wstring& name) {
    std::error_code error;
    fs::recursive_directory_iterator walk(native_path(folder), fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const std::wstring path = to_wide(walk->path().string());
        if (!walk->is_directory(error) && is_file_locked(path)) {
            name = get_file_name(path);
            return true;
        }
    }
    return false;
}

std::wstring make_unique_path(const std::wstring& path, bool is_folder) {
    return kx::utility::free_path(path, is_folder);
}

// Only the stem is cut. One of 40 characters becomes its first 23, three dots and its last 2,
// which is 28 in all, and the extension is put back. Stems under 27 stay whole.
std::wstring shorten_file_name(const std::wstring& name) {
    const auto dot = name.find_last_of(L'.');
    const std::wstring stem = dot == std::wstring::npos ? name : name.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
    if (stem.size() < 27) return name;
    std::wstring shortened = stem.substr(0, 23) + L"..." + stem.substr(stem.size() - 2);
    if (!extension.empty()) shortened += L"." + extension;
    return shortened;
}

bool show_in_folder(const std::wstring& path, winport::shell_failed failed) {
    // When the file itself is gone, its parent folder is shown instead; false means that this
    // could not be found either.
    const std::wstring shown = exists(path) ? path : get_dir_path(path);
    if (shown.empty() || !exists(shown)) return false;
    return winport::show_in_folder(shown, std::move(failed));
}

}  // namespace qel::talkpane
