// Before files are replaced, no program of the installation may run: clients are asked to close,
// then ended.
#include "mirvo_update/client_processes.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "framework/text.h"
#include "update_files/update_files.h"
#include "winport/process_walk.h"
#include "winport/window_channel.h"

namespace mirvo_update {
namespace {

using ferlo::update_log;

// Program paths of processes are resolved: the root and the updater's own path are compared
// resolved too.
std::wstring resolved(const std::wstring& path) {
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(qel::kx::utility::wide_to_utf8(path), error);
    return error ? path : qel::kx::utility::utf8_to_wide(canonical.string());
}

std::wstring resolved_folder(const std::wstring& folder) {
    std::wstring text = resolved(folder);
    if (text.empty() || text.back() != L'/') text += L'/';
    return text;
}

void put_le32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Through the system calls: the C library's declarations of these lack C linkage in C++.
int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int send_kill(int pidfd) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0));
}

bool is_client_window(const std::wstring& class_name) {
    return class_name == L"ferlo_main" || class_name == L"ferlo_login";
}

}  // namespace

std::vector<unsigned char> close_notice_record(uint32_t sender_window) {
    std::vector<unsigned char> bytes(kProcessWorkBytes, 0);
    put_le32(bytes, 0, static_cast<uint32_t>(kCommandCloseForUpdate));
    put_le32(bytes, 4, sender_window);
    put_le32(bytes, 8, static_cast<uint32_t>(-1));
    return bytes;
}

std::vector<installation_process> installation_processes(const update_folders& folders, bool updaters) {
    const std::wstring root = resolved_folder(folders.install_root);
    // Every program lies under "/": such a root would end the user's whole session.
    const bool root_is_everything = root == L"/";
    const std::wstring own = resolved(folders.own_path);
    const uid_t user = ::geteuid();
    const pid_t self = ::getpid();
    std::vector<installation_process> found;
    for (const auto& image : winport::list_process_images()) {
        if (image.pid == self || image.owner != user) continue;
        const bool updater = updaters && image.program_path == own;
        if (updater || (!root_is_everything && image.program_path.starts_with(root)))
            found.push_back({image.pid, image.program_path, updater});
    }
    return found;
}

void send_close_notice(pid_t pid, uint32_t sender_window) {
    for (const auto& endpoint : winport::list_channel_endpoints()) {
        if (endpoint.pid != pid || !is_client_window(endpoint.class_name)) continue;
        update_log(L"dlg_download_patch::post_copy_data");
        winport::send_channel_message(endpoint.handle,
                                      {sender_window, 0, close_notice_record(sender_window)});
    }
}

bool is_same_process_run(const update_state& state, bool& another_updater) {
    const std::vector<installation_process> found = installation_processes(state.folders, true);
    if (found.empty()) return false;
    const installation_process& first = found.front();
    update_log(L"dlg_main::is_same_process_run() path=%ls, path_root_lower=%ls, path_app_lower=%ls",
               first.program_path.c_str(), state.folders.install_root.c_str(),
               state.folders.own_path.c_str());
    if (first.another_updater)
        another_updater = true;
    else
        send_close_notice(first.pid, state.window);
    return true;
}

bool kill_process(pid_t pid, const std::wstring& program_path) {
    const int pidfd = open_pidfd(pid);
    if (pidfd < 0) {
        update_log(L"dlg_main::kill_process() OpenProcess failed, err=%d", errno);
        return false;
    }
    // Read again through the pinned process: the id may belong to another program by now.
    const auto image = winport::process_image(pid);
    int error = 0;
    if (!image || image->owner != ::geteuid() || image->program_path != program_path)
        error = ESRCH;
    else if (send_kill(pidfd) != 0)
        error = errno;
    ::close(pidfd);
    if (error) update_log(L"dlg_main::kill_process() TerminateProcess failed, err=%d", error);
    return error == 0;
}

void kill_all_app_process(const update_state& state) {
    update_log(L"dlg_main::kill_all_app_process()");
    for (const auto& process : installation_processes(state.folders, false)) {
        update_log(L"dlg_main::kill_all_app_process() kill_process path=%ls, path_root_lower=%ls, pid=%d!",
                   process.program_path.c_str(), state.folders.install_root.c_str(),
                   static_cast<int>(process.pid));
        kill_process(process.pid, process.program_path);
    }
}

bool wait_process_exit(update_state& state, const wait_timing& timing) {
    update_log(L"dlg_main::wait_process_exit()");
    int rounds = 0;
    bool another_updater = false;
    while (is_same_process_run(state, another_updater)) {
        if (another_updater) {
            state.set_status(e_update_status_exist);
            return false;
        }
        if (winport::clock().steady_now() - state.start_tick > timing.kill_after) {
            kill_all_app_process(state);
            if (++rounds >= timing.kill_rounds) {
                state.set_status(e_update_status_failed);
                return false;
            }
        }
        if (timing.sleep)
            timing.sleep(timing.poll);
        else
            std::this_thread::sleep_for(timing.poll);
    }
    state.earn_percent(20);
    return true;
}

}  // namespace mirvo_update
