#include "winport/desktop_shell.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <sys/wait.h>
#include <thread>

#include "winport/child_watch.h"
#include "winport/process.h"
#include "winport/utf8.h"

namespace winport {

namespace {

namespace fs = std::filesystem;

constexpr auto kWaitLimit = std::chrono::seconds(3);
constexpr const wchar_t* kOpener = L"/usr/bin/xdg-open";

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
    watch_child(started.pid, {});
    return !wait;
}

shell_starter replaced_starter() {
    std::lock_guard lock(g_starter_mutex);
    return g_starter;
}

bool run(const std::wstring& program, const std::vector<std::wstring>& arguments, bool wait) {
    const shell_starter starter = replaced_starter();
    return starter ? starter(program, arguments, wait) : start_and_wait(program, arguments, wait);
}

// xdg-open on `target`, its failure told to `failed` once it ended (it may run as long as the
// application it started, so its end is learnt off the caller's thread).
bool open_watched(const std::wstring& target, shell_failed failed) {
    if (const shell_starter starter = replaced_starter()) return starter(kOpener, {target}, false);
    const SpawnResult started = start_process(kOpener, {target}, ProcessWindow::hidden);
    if (!started.ok()) return false;
    watch_child(started.pid, [failed = std::move(failed)](int status) {
        if (failed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed();
    });
    return true;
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

bool shell_open(const std::wstring& path, shell_failed failed) {
    std::error_code ignored;
    if (path.empty() || !fs::exists(as_path(path), ignored)) return false;
    if (const shell_starter starter = replaced_starter()) return starter(kOpener, {path}, false);
    // xdg-open fails (its exit status) when no application took the path, where the Windows
    // shell would have offered a choice of program: the file shown in its folder lets the user
    // choose one there. Its end is learnt off the caller's thread, which may be the UI's, and
    // may come long after (xdg-open may wait for the application it started).
    const SpawnResult started = start_process(kOpener, {path}, ProcessWindow::hidden);
    if (!started.ok()) return show_in_folder(path, std::move(failed));
    watch_child(started.pid, [path, failed = std::move(failed)](int status) {
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && !show_in_folder(path, failed) && failed) failed();
    });
    return true;
}

bool show_in_folder(const std::wstring& path, shell_failed failed) {
    std::error_code ignored;
    std::wstring target = path;
    if (target.empty() || !fs::exists(as_path(target), ignored)) target = parent_folder(path);
    if (target.empty() || !fs::exists(as_path(target), ignored)) return false;
    if (fs::is_directory(as_path(target), ignored)) return open_watched(target, std::move(failed));
    const bool shown = run(L"/usr/bin/dbus-send",
                           {L"--session", L"--print-reply", L"--reply-timeout=2000",
                            L"--dest=org.freedesktop.FileManager1",
                            L"/org/freedesktop/FileManager1", L"org.freedesktop.FileManager1.ShowItems",
                            L"array:string:" + file_uri(target), L"string:"},
                           true);
    return shown || open_watched(parent_folder(target), std::move(failed));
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
