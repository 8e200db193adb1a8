// A second process for the command records between processes.
//   host_window_peer listen <class>: one addressable window of that class; a record with command
//     11 ends the process with exit status 11 after printing its text, any other record prints
//     "<command> <text>".
//   host_window_peer ask <class>: sends {6, its window, -1, ""} to the first window of that class
//     and prints the text of the answer it receives (exit status 0), or exits with 3.
//   host_window_peer show_update <program>: asks the update window of every process running that
//     program to come to the front, as a client that finds an update running elsewhere does
//     (exit status 0 once asked, 3 when no process runs that program).
#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <string>

#include "ferlo_host/other_instances.h"
#include "ferlo_host/process_work.h"
#include "framework/text.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "winport/process_walk.h"

namespace {

class peer_window : public UiLib::CWindowWnd {
public:
    explicit peer_window(std::wstring name) : name_(std::move(name)) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return name_.c_str(); }
    std::optional<ferlo::process_work_data> last;

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (uMsg != UiLib::WM_COPYDATA) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        last = ferlo::read_process_work(reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam));
        if (!last) return 0;
        const std::string text = qel::kx::utility::wide_to_utf8(ferlo::process_work_text(*last));
        std::printf("%d %s\n", last->command, text.c_str());
        std::fflush(stdout);
        if (last->command == ferlo::command_register_hotkeys) UiLib::PostQuitMessage(11);
        return 1;
    }

private:
    std::wstring name_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    const std::wstring name = qel::kx::utility::utf8_to_wide(argv[2]);
    peer_window window(mode == "listen" ? name : L"peer_asker");
    if (!window.Create(nullptr, L"peer", 0, 0) || !UiLib::PublishWindow(window.GetHWND())) return 1;
    if (mode == "show_update") {
        if (winport::processes_running(name).empty()) return 3;
        ferlo::show_update_in_other_instances(window.GetHWND(), {name});
        return 0;
    }
    if (mode == "listen") {
        std::printf("ready\n");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    const UiLib::HWND target = UiLib::FindWindow(name.c_str());
    if (!target) return 3;
    ferlo::process_work_data request = ferlo::make_process_work(
        ferlo::command_account,
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(UiLib::GetPublishedHandle(window.GetHWND()))), L"");
    UiLib::COPYDATASTRUCT data{0, sizeof request, &request};
    UiLib::SendMessage(target, UiLib::WM_COPYDATA, reinterpret_cast<UiLib::WPARAM>(window.GetHWND()),
                       reinterpret_cast<UiLib::LPARAM>(&data));
    return window.last && window.last->command == ferlo::command_account ? 0 : 3;
}
