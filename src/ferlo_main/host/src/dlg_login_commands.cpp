#include "ferlo_host/dlg_login.h"
#include "ferlo_host/process_work.h"
#include "uilib/process_windows.h"

namespace ferlo {

UiLib::LRESULT dlg_login::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg != UiLib::WM_COPYDATA) return result;
    const auto record = read_process_work(reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam));
    if (record && record->command == command_leave) Exit(0);
    return result;
}

}  // namespace ferlo
