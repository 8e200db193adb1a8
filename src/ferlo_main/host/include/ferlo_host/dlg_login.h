#pragma once

#include "ferlo_host/command_line.h"
#include "uilib/control.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace ferlo {

// Stand-in of the host's login window: it runs the login stage of the start-up (components,
// global data, command line, login mutexes) with a plain account form.
class dlg_login : public UiLib::WindowImplBase {
public:
    static constexpr UiLib::UINT timer_auto_login = 4003;
    static constexpr UiLib::UINT timer_forceout_notice = 4018;

    dlg_login();
    ~dlg_login() override;

    // The main window's start-up: loads the plug-ins and registers them.
    static void init_plugins();

    void InitWindow() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_login"; }
    void OnFinalMessage(UiLib::HWND hWnd) override;
    UiLib::LRESULT HandleCustomMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                       bool& bHandled) override;

    void DoLoginParlo(const wchar_t* account, const wchar_t* password);
    const start_mode& mode() const { return mode_; }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"login.xml"; }

private:
    void on_im_reg_ret(UiLib::EventArgs& args);
    void on_nic_status(UiLib::EventArgs& args);
    void open_main_window();

    start_mode mode_;
    bool main_opened_ = false;
    UiLib::EventHandler reg_ret_handler_;
    UiLib::EventHandler nic_handler_;
};

}  // namespace ferlo
