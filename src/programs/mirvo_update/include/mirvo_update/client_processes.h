#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "mirvo_update/update_state.h"

namespace mirvo_update {

// The record a client takes orders in (WM_COPYDATA between processes of this system):
// 2,060 bytes, little-endian: command, sender window, parameter, 1,024 UTF-16 units of text.
inline constexpr size_t kProcessWorkBytes = 2060;
inline constexpr int32_t kCommandCloseForUpdate = 10;
std::vector<unsigned char> close_notice_record(uint32_t sender_window);

// A process of this user that the update must wait for.
struct installation_process {
    pid_t pid = 0;
    std::wstring program_path;
    bool another_updater = false;  // runs the updater's own program file
};

// This user's processes, other than the calling one, whose program lies under the install root
// (links resolved, at a "/" boundary), by rising process id. With `updaters`, processes of the
// updater's own program file count too, wherever it lies.
std::vector<installation_process> installation_processes(const update_folders& folders, bool updaters);

// True when some other process of the installation runs. Only the first is looked at: another
// updater sets `another_updater` (never clears it); a client gets the close notice on its main
// and login windows.
bool is_same_process_run(const update_state& state, bool& another_updater);

// Sends command 10 to the client's "ferlo_main" and "ferlo_login" windows, waiting for each.
void send_close_notice(pid_t pid, uint32_t sender_window);

// Ends every other process of this user under the install root.
void kill_all_app_process(const update_state& state);

// Ends the process with SIGKILL when it still runs `program_path` as this user (checked again
// through a pidfd, so a process id taken over meanwhile is never hit).
bool kill_process(pid_t pid, const std::wstring& program_path);

// How long clients get before they are ended, how often the wait looks, and how it sleeps.
struct wait_timing {
    std::chrono::milliseconds kill_after{10000};
    std::chrono::milliseconds poll{1000};
    int kill_rounds = 10;
    std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps
};

// Waits until no other process of the installation runs, ending them once `kill_after` has passed
// since the state's start tick. False when the update must stop: status 10 (another updater) or 9
// (still running after the last round). True earns the wait's 20 percent.
bool wait_process_exit(update_state& state, const wait_timing& timing = {});

}  // namespace mirvo_update
