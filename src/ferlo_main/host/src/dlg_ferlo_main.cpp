#include "ferlo_host/dlg_ferlo_main.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "interface/log_interface.h"
#include "winport/known_folders.h"
#include "winport/process.h"

namespace ferlo {

dlg_ferlo_main::dlg_ferlo_main() : nic_handler_([this](UiLib::EventArgs& args) { on_nic_status(args); }) {}

dlg_ferlo_main::~dlg_ferlo_main() {
    get_main_event_center().RemoveEvent(ferlo::EVT_NET_ADAPTER_CHANGED, &nic_handler_);
    dll_manager* manager = dll_manager::current();
    if (!manager) return;
    manager->unregist_plugins();
    if (manager->main().main_window() == this) manager->main().set_main_window(nullptr);
}

void dlg_ferlo_main::InitWindow() {
    dll_manager::instance()->main().set_main_window(this);
    get_main_event_center().RegisterEvent(ferlo::EVT_NET_ADAPTER_CHANGED, &nic_handler_);
    dlg_login::init_plugins();
}

void dlg_ferlo_main::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"windowinit" && !event_thread_started_) {
        event_thread_started_ = true;
        dll_manager::instance()->main().event_bus().start();
        QEL_LOG_INFO(L"dlg_ferlo_main: system-event thread started");
        return;
    }
    WindowImplBase::Notify(msg);
}

void dlg_ferlo_main::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() == L"btn_logout")
        relaunch(relaunch_logout);
    else if (msg.pSender->GetName() == L"btn_close")
        Close();
}

void dlg_ferlo_main::add_main_tab(const main_tab_copy& tab) {
    QEL_LOG_INFO(L"dlg_ferlo_main::add_main_tab(): [%ls] of %ls", tab.name.c_str(), tab.module_id.c_str());
    tabs_.push_back(tab);
}

void dlg_ferlo_main::relaunch(const std::wstring& argument) {
    const winport::SpawnResult started = winport::start_process(winport::program_path(), {argument});
    if (!started.ok())
        QEL_LOG_ERROR(L"dlg_ferlo_main::relaunch(): cannot start the program, errno %d", started.error);
    Exit(0);
}

void dlg_ferlo_main::on_nic_status(UiLib::EventArgs& args) {
    QEL_LOG_DEBUG(L"dlg_ferlo_main::on_nic_status(): network %ls",
                  args.wParam ? L"available" : L"not available");
}

void dlg_ferlo_main::OnFinalMessage(UiLib::HWND) {
    UiLib::PostQuitMessage(0);
    delete this;
}

}  // namespace ferlo
