#include "ferlo_host/other_instances.h"

#include <algorithm>
#include <unistd.h>

#include "ferlo_host/process_work.h"
#include "ferlo_host/window_iterator.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "winport/process_walk.h"

namespace ferlo {

namespace {

// Sends `record` (WM_COPYDATA with `wparam`) to the first window of one of `classes` in each other
// process of this user started from `program_path`, one process after the other.
void send_to_other_instances(const std::wstring& program_path, std::initializer_list<const wchar_t*> classes,
                             UiLib::WPARAM wparam, process_work_data record) {
    UiLib::COPYDATASTRUCT data{0, sizeof record, &record};
    for (const auto& process : winport::processes_running(program_path)) {
        if (process.owner != ::geteuid()) continue;
        CMainWindowIterator windows(static_cast<uint32_t>(process.pid), 1024);
        for (UiLib::HWND window = windows.First(); window; window = windows.Next()) {
            UiLib::TCHAR name[64] = {};
            if (UiLib::GetClassName(window, name, 64) <= 0) continue;
            const std::wstring found(name);
            if (std::none_of(classes.begin(), classes.end(), [&](const wchar_t* c) { return found == c; }))
                continue;
            UiLib::SendMessage(window, UiLib::WM_COPYDATA, wparam, reinterpret_cast<UiLib::LPARAM>(&data));
            break;
        }
    }
}

uint32_t published_number(UiLib::HWND window) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(UiLib::GetPublishedHandle(window)));
}

}  // namespace

void notify_other_instances(UiLib::HWND self, const std::wstring& program_path) {
    send_to_other_instances(program_path, {L"ferlo_main"}, reinterpret_cast<UiLib::WPARAM>(self),
                            make_process_work(command_register_hotkeys, published_number(self), L"show"));
}

void show_update_in_other_instances(UiLib::HWND self, const std::vector<std::wstring>& programs) {
    for (const std::wstring& program : programs)
        send_to_other_instances(program, {L"download_patch", L"mirvo_update"}, 2,
                                make_process_work(command_show_update, published_number(self), L"show"));
}

bool runs_in_other_instance(const std::wstring& program_path) {
    for (const auto& process : winport::processes_running(program_path))
        if (process.owner == ::geteuid()) return true;
    return false;
}

}  // namespace ferlo
