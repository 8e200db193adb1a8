#include "winport/desktop_shell.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <sys/wait.h>
#include <thread>

#include "winport/process.h"
#include "winport/utf8.h"

namespace winport {

namespace {

namespace fs = std::filesystem;

constexpr auto kWaitLimit = std::chrono::seconds(3);

std::mutex g_starter_mutex;
shell_starter g_starter;

bool start_and_wait(const std::wstring& program, const std::vector<std::wstring>& arguments, bool wait) {
    const SpawnResult started = start_process(program, arguments, ProcessWindow::hidden);
    if (!started.ok()) return false;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    // Without `wait` the child is still reaped once it ends, so none is left behind.
    do {
        int status = 0;
        const pid_t ended = waitpid(started.pid, &status, WNOHANG);
        if (ended == started.pid) return !wait || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (ended < 0) return !wait;
        if (!wait) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    // Still running: reaped when it ends.
    reap_when_ended(started.pid);
    return !wait;
}

bool run(const std::wstring& program, const std::vector<std::wstring>& arguments, bool wait) {
    shell_starter starter;
    {
        std::lock_guard lock(g_starter_mutex);
        starter = g_starter;
    }
    return starter ? starter(program, arguments, wait) : start_and_wait(program, arguments, wait);
}

fs::path as_path(const std::wstring& path) {
    return fs::path(detail::to_utf8(path));
}

std::wstring parent_folder(const std::wstring& path) {
    const auto separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

}  // namespace

void set_shell_starter(shell_starter starter) {
    std::lock_guard lock(g_starter_mutex);
    g_starter = std::move(starter);
}

bool shell_open(const std::wstring& path) {
    std::error_code ignored;
    if (path.empty() || !fs::exists(as_path(path), ignored)) return false;
    return run(L"/usr/bin/xdg-open", {path}, false);
}

bool show_in_folder(const std::wstring& path) {
    std::error_code ignored;
    std::wstring target = path;
    if (target.empty() || !fs::exists(as_path(target), ignored)) target = parent_folder(path);
    if (target.empty() || !fs::exists(as_path(target), ignored)) return false;
    if (fs::is_directory(as_path(target), ignored)) return run(L"/usr/bin/xdg-open", {target}, false);
    const bool shown = run(L"/usr/bin/dbus-send",
                           {L"--session", L"--print-reply", L"--reply-timeout=2000",
                            L"--dest=org.freedesktop.FileManager1",
                            L"/org/freedesktop/FileManager1", L"org.freedesktop.FileManager1.ShowItems",
                            L"array:string:" + file_uri(target), L"string:"},
                           true);
    return shown || run(L"/usr/bin/xdg-open", {parent_folder(target)}, false);
}

std::wstring file_uri(const std::wstring& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::wstring uri = L"file://";
    for (const char byte : detail::to_utf8(path)) {
        const auto value = static_cast<unsigned char>(byte);
        const bool kept = (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
                          (value >= '0' && value <= '9') || value == '-' || value == '.' || value == '_' ||
                          value == '~' || value == '/';
        if (kept) {
            uri += static_cast<wchar_t>(value);
        } else {
            uri += L'%';
            uri += static_cast<wchar_t>(kHex[value >> 4]);
            uri += static_cast<wchar_t>(kHex[value & 0x0F]);
        }
    }
    return uri;
}

}  // namespace winport
