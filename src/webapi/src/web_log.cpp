/*
 * Formats log messages and appends them to a daily file as UTF-16 text. InitLog picks the folder,
 * WriteLog filters by level and builds the line, and AppendLogFile writes it. The settings are
 * shared between threads behind one mutex, and each user copies what it needs before doing slow
 * work. Logging failures are silent, so they do not disturb the caller.
 */
#include "web_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "framework/text.h"
#include "winport/clock.h"
#include "winport/known_folders.h"

namespace webapi {
namespace {

using qel::kx::utility::format_wide_v;
using qel::kx::utility::wide_to_utf16;
using qel::kx::utility::wide_to_utf8;
using qel::kx::utility::utf8_to_wide;

constexpr std::size_t kLineLimit = 4096;  // characters, the terminator included

// Created on first use, so logging already works while other static objects are being built.
std::mutex& settings_lock() {
    static std::mutex lock;
    return lock;
}

LogSettings& settings() {
    static LogSettings value;
    return value;
}

const wchar_t* level_name(std::uint32_t level) {
    // The groups are tested in this order, so a level with several bits gets the first match:
    // 0x1001 is DEBUG, 0x0011 is ERROR.
    if (level & 0xF000) return L"DEBUG   ";
    if (level & 0x000F) return L"ERROR   ";
    if (level & 0x00F0) return L"WARNING ";
    return L"INFO    ";
}

std::filesystem::path data_home() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    // An empty path tells InitLog that there is no home to log under.
    return home && *home ? std::filesystem::path(home) / ".local/share" : std::filesystem::path();
}

std::tm local_date(winport::Clock::wall_time now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm date{};
    localtime_r(&seconds, &date);
    return date;
}

}  // namespace

void SetLogDefaults() {
    std::lock_guard guard(settings_lock());
    settings() = LogSettings{};
}

void InitLog() {
    // Called before the lock is taken here, because it takes the same non-recursive mutex itself.
    SetLogDefaults();
    const std::filesystem::path home = data_home();
    if (home.empty()) return;
    const std::filesystem::path folder = home / "WebAPI";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Leaving early keeps the folder empty, and the first write then falls back to the program
    // folder.
    if (error || !std::filesystem::is_directory(folder, error)) return;
    std::lock_guard guard(settings_lock());
    settings().folder = utf8_to_wide(folder.string());
}

LogSettings CurrentLogSettings() {
    std::lock_guard guard(settings_lock());
    return settings();
}

void WriteLog(const char*, int, std::uint32_t level, const wchar_t* format, ...) {
    // Works on a copy, so the lock is free again when AppendLogFile takes it.
    const LogSettings current = CurrentLogSettings();
    if ((level & current.level_mask) == 0 || !format) return;
    const std::tm now = local_date(winport::clock().wall_now());
    // The stamp becomes part of the format string, which works because "[09:05:07]" contains no
    // percent sign.
    wchar_t stamp[16] = L"";
    if (current.time_stamp)
        std::swprintf(stamp, 16, L"[%02d:%02d:%02d]", now.tm_hour, now.tm_min, now.tm_sec);

    // The caller's format goes into the line template; its arguments are applied once to the whole.
    std::wstring line_format = std::wstring(stamp) + L" " + level_name(level) + L" : " + format + L"\r\n";
    if (line_format.size() >= kLineLimit) line_format.resize(kLineLimit - 1);
    va_list args;
    va_start(args, format);
    std::optional<std::wstring> line = format_wide_v(line_format.c_str(), args);
    va_end(args);
    if (!line) return;
    // Leaves at most 4095 characters, room for a terminator within the limit.
    if (line->size() >= kLineLimit) line->resize(kLineLimit - 1);
    if (current.write_to_file) AppendLogFile(now, *line);
}

void AppendLogFile(const std::tm& date, const std::wstring& line) {
    std::wstring folder;
    std::wstring prefix;
    {
        std::lock_guard guard(settings_lock());
        if (settings().folder.empty()) {
            std::wstring program = winport::program_folder();
            while (!program.empty() && program.back() == L'/') program.pop_back();
            // Remembered in the shared settings, so later lines go to the same folder until the
            // defaults are restored.
            settings().folder = program;
        }
        folder = settings().folder;
        prefix = settings().prefix;
    }
    wchar_t name[32];
    // tm counts years from 1900 and months from 0, so 5 March 2024 is stored as 124, 2, 5 and
    // gives "20240305.log".
    std::swprintf(name, 32, L"%04d%02d%02d.log", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    const std::string path = wide_to_utf8(folder + L"/" + prefix + name);
    // Append mode creates the file when needed and adds at its end; binary mode keeps the bytes as
    // given.
    std::FILE* file = std::fopen(path.c_str(), "a+b");
    if (!file) return;
    std::string bytes;
    for (char16_t unit : wide_to_utf16(line)) {
        // Low byte first whatever the machine's byte order: "A" is written as 41 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace webapi
