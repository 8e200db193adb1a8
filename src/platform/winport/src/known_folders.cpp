/*
 * Finds the program's own path and folder, the user's documents folder and the temporary folder,
 * and returns them as wide strings. The paths are handled as UTF-8 and converted at the end.
 * program_folder and temp_folder end with a slash, while documents_folder drops it; an empty
 * string means the folder could not be found.
 */
#include "winport/known_folders.h"

#include <cstdlib>
#include <filesystem>

#include "file_io.h"
#include "text.h"
#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {
namespace fs = std::filesystem;
namespace {

std::wstring with_slash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return detail::from_utf8(folder);
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents"; only a
// path relative to $HOME or an absolute one is valid there.
std::optional<fs::path> xdg_documents(const fs::path& home) {
    const auto content = detail::read_file(detail::xdg_config_folder() / "user-dirs.dirs");
    if (!content) return std::nullopt;
    constexpr std::string_view prefix = "XDG_DOCUMENTS_DIR=\"";
    for (const std::string_view line : detail::split_lines(*content)) {
        if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
        // For XDG_DOCUMENTS_DIR="$HOME/Docs" the prefix takes 19 of 30 characters and the closing
        // quote one, which leaves the 10 of $HOME/Docs.
        std::string_view value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // relative_path drops the slash after $HOME; joining home with the absolute "/Docs" would
        // discard home.
        if (value.starts_with("$HOME")) return home / fs::path(value.substr(5)).relative_path();
        if (value.starts_with('/')) return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::wstring program_path() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::wstring() : detail::from_utf8(path.string());
}

std::wstring program_folder() {
    const std::string path = detail::to_utf8(program_path());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::wstring() : detail::from_utf8(path.substr(0, slash + 1));
}

std::wstring documents_folder() {
    const fs::path home = detail::home_folder();
    if (home.empty()) return {};
    fs::path documents = xdg_documents(home).value_or(home / "Documents");
    // Normalising can leave a trailing slash, which the loop strips, but a lone "/" is kept.
    std::string text = documents.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return detail::from_utf8(text);
}

std::wstring temp_folder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both give "/tmp/".
    return with_slash(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace winport
