/*
 * Manages a program's start at login as a .desktop file in the autostart folder under the user's
 * XDG configuration. Writing, testing and removing all find the file through entry_path(), so they
 * agree on its name. A new entry is written beside the old one and renamed over it, so a reader
 * never meets a half-written entry.
 */
#include "winport/autostart.h"

#include <filesystem>
#include <fstream>

#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {

namespace {

namespace fs = std::filesystem;

fs::path entry_path(const std::wstring& name) {
    return detail::xdg_config_folder() / "autostart" /
           (detail::to_utf8(autostart_file_name(name)) + ".desktop");
}

bool safe_character(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_' || c == L'.';
}

// The Name value: one line, control characters left out.
std::string entry_name(const std::wstring& name) {
    std::wstring line;
    for (wchar_t c : name)
        if (c >= 0x20 && c != 0x7F) line += c;
    return detail::to_utf8(line);
}

}  // namespace

// Separators become '_' too, so the name cannot lead out of the folder: "../x" turns into ".._x"
// and then "_._x".
std::wstring autostart_file_name(const std::wstring& name) {
    std::wstring safe;
    for (wchar_t c : name) safe += safe_character(c) ? c : L'_';
    if (safe.empty()) return L"client";
    // No hidden file and no "." or "..".
    if (safe.front() == L'.') safe.front() = L'_';
    return safe;
}

bool has_autostart_entry(const std::wstring& name) {
    std::error_code error;
    return fs::is_regular_file(entry_path(name), error);
}

bool write_autostart_entry(const std::wstring& name, const std::wstring& program,
                           const std::wstring& argument) {
    const fs::path file = entry_path(name);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) return false;
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
               "Type=Application\n"
            << "Name=" << entry_name(name) << "\n"
            << "Exec=" << detail::to_utf8(desktop_exec_argument(program)) << " " << detail::to_utf8(argument)
            << "\n"
            << "X-GNOME-Autostart-enabled=true\n";
        // Flushing before the rename brings out write errors such as a full disk while the old
        // entry is still in place.
        if (!out.flush()) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) fs::remove(temporary, error);
    return !error && fs::is_regular_file(file, error);
}

bool remove_autostart_entry(const std::wstring& name) {
    std::error_code error;
    fs::remove(entry_path(name), error);
    // Judged by the result, so removing an entry that never existed also succeeds.
    return !has_autostart_entry(name);
}

// Escapes in two layers: first for the quoted argument, then for the desktop file's string value,
// which doubles each backslash, including those just added. Thus $ becomes \$ and then \\$, one
// backslash ends as four, and % is doubled so that it starts no field code.
std::wstring desktop_exec_argument(const std::wstring& argument) {
    std::wstring quoted;
    for (wchar_t c : argument) {
        if (c == L'"' || c == L'`' || c == L'$' || c == L'\\') quoted += L'\\';
        quoted += c;
    }
    std::wstring written = L"\"";
    for (wchar_t c : quoted) {
        if (c == L'\\') written += L'\\';
        if (c == L'%') written += L'%';
        written += c;
    }
    return written + L"\"";
}

}  // namespace winport
