#include "ferlo_host/other_instances.h"

#include <unistd.h>

#include "ferlo_host/process_work.h"
#include "ferlo_host/window_iterator.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "winport/process_walk.h"

namespace ferlo {

void notify_other_instances(UiLib::HWND self, const std::wstring& program_path) {
    const UiLib::HWND published = UiLib::GetPublishedHandle(self);
    process_work_data record = make_process_work(
        command_register_hotkeys, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(published)), L"show");
    UiLib::COPYDATASTRUCT data{0, sizeof record, &record};
    for (const auto& process : winport::processes_running(program_path)) {
        if (process.owner != ::geteuid()) continue;
        CMainWindowIterator windows(static_cast<uint32_t>(process.pid), 1024);
        for (UiLib::HWND window = windows.First(); window; window = windows.Next()) {
            UiLib::TCHAR name[64] = {};
            if (UiLib::GetClassName(window, name, 64) > 0 && std::wstring(name) == L"ferlo_main") {
                UiLib::SendMessage(window, UiLib::WM_COPYDATA, reinterpret_cast<UiLib::WPARAM>(self),
                                   reinterpret_cast<UiLib::LPARAM>(&data));
                break;
            }
        }
    }
}

}  // namespace ferlo
