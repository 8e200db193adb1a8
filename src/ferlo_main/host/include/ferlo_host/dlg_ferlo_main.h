#pragma once

#include <vector>

#include "ferlo_host/host_window.h"
#include "uilib/control.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace ferlo {

// Stand-in of the host's main window: it runs the main stage of the start-up (plug-ins, the
// system-event thread), keeps the plug-ins' tabs, and logs out by starting the program again.
class dlg_ferlo_main : public UiLib::WindowImplBase, public host_main_window {
public:
    dlg_ferlo_main();
    // Tells every plug-in, last loaded first, before the window's own members go.
    ~dlg_ferlo_main() override;

    void InitWindow() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_ferlo_main"; }
    void OnFinalMessage(UiLib::HWND hWnd) override;

    // host_main_window
    void add_main_tab(const main_tab_copy& tab) override;
    UiLib::CPaintManagerUI* paint_manager() override { return &m_PaintManager; }
    void* window_object() override { return static_cast<UiLib::CWindowWnd*>(this); }

    const std::vector<main_tab_copy>& tabs() const { return tabs_; }
    // Starts the program again with `argument` (a relaunch form) and ends this one.
    void relaunch(const std::wstring& argument);

protected:
    UiLib::CDuiString GetSkinFile() override { return L"main.xml"; }

private:
    void on_nic_status(UiLib::EventArgs& args);

    bool event_thread_started_ = false;
    std::vector<main_tab_copy> tabs_;
    UiLib::EventHandler nic_handler_;
};

}  // namespace ferlo
