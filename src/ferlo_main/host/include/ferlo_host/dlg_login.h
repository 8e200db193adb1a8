#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ferlo_host/command_line.h"
#include "ferlo_host/saved_logins.h"
#include "uilib/event_center.h"
#include "uilib/menu_keeper.h"
#include "uilib/virtual_window.h"
#include "uilib/window_impl_base.h"

namespace UiLib {
class CComboUI;
class CControlUI;
class COptionUI;
class CRichEditUI;
class CTabLayoutUI;
class CCefBrowserUI;
}  // namespace UiLib

namespace qel::glb {
class icfg_read_mgr;
}

namespace ferlo {

class dlg_login_auth;
class dlg_register_base;
class login_web_view;

// The host's login window: the account page with the saved logins, the logging-in panel, the
// error panel and the pages of the other ways in. Opening it loads the components; a login goes
// through the bridge's IImAuth and ends with the main window. One per process; UI thread.
class dlg_login : public UiLib::WindowImplBase, public UiLib::IMenuEventCallback {
public:
    static constexpr UiLib::UINT timer_auto_login = 4003;
    static constexpr UiLib::UINT timer_forceout_notice = 4018;

    dlg_login();
    ~dlg_login() override;

    // The main window's start-up: loads the plug-ins and registers them.
    static void init_plugins();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"ferlo_login"; }
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;
    // A process-work record with command 10 (the updater's close command) ends the window.
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    void do_login();
    void DoLoginParlo(const wchar_t* account, const wchar_t* password);
    void GoBackLogin(const wchar_t* account, const wchar_t* password);
    void show_page(UiLib::CControlUI* container);
    void show_error(int32_t code, int32_t detail);
    void show_web_page(int32_t kind);
    void close_sub_pages();
    void show_logging();
    void show_auth_page();
    void show_already_login();
    // True while the logging-in panel is up (an attempt runs or waits).
    bool logging_shown();
    // The QR-code page handed an account back: both texts fill the account page (remember option
    // off) when neither is empty; the page is blanked and the account page shown in any case.
    void fill_from_page(const std::wstring& account, const std::wstring& password,
                        UiLib::CCefBrowserUI* page);

    // Saved logins.
    void load_saved_logins();
    int add_saved_login_item(const saved_login_row& row, int index);

    const start_mode& mode() const { return mode_; }
    uint32_t login_request() const { return reqid_; }
    bool configuration_ready() const { return config_ready_; }
    // The device verification page while it is shown, else null.
    dlg_login_auth* auth_page() const { return auth_page_.get(); }
    // The registration or password-reset page while it is shown, else null.
    dlg_register_base* register_page() const { return register_page_.get(); }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"login\\dlg_login.xml"; }

private:
    void on_login_config(UiLib::EventArgs& args);
    void on_login_error(UiLib::EventArgs& args);
    void on_im_reg_ret(UiLib::EventArgs& args);
    void on_im_nofity_update(UiLib::EventArgs& args);
    void on_delete_saved_login(UiLib::EventArgs& args);
    void on_net_changed(UiLib::EventArgs& args);
    void on_update_launched(UiLib::EventArgs& args);
    void open_auth_page(UiLib::EventArgs& args);

    void on_return(UiLib::TNotifyUI& msg);
    void on_window_init(UiLib::TNotifyUI& msg);
    void on_account_select(UiLib::TNotifyUI& msg);
    void on_account_changed(UiLib::TNotifyUI& msg);

    void on_cancel();
    // The attempt is over without a result: the logging panel goes, the account page (with the
    // typed account) comes back with the text of the key, or none.
    void end_attempt(const wchar_t* text_key);
    // The pre-login configuration failed before: asks the bridge for it again; the attempt ends
    // at once when the bridge cannot ask.
    void ask_configuration_again();
    void on_login_success();
    void on_login_failure(UiLib::EventArgs& args);
    void show_forceout_notice();
    void save_login_info();
    void show_main_wnd();
    void read_command_line();
    void find_controls();
    void register_events();
    void remove_events();
    // Takes the verification page away; it is deleted once the running handler returned.
    void remove_auth_page();
    // Registration and password reset (dlg_login_register.cpp): a new page for the container
    // when it is one of theirs; the page's removal, deferred like the verification page's; Enter
    // handed to the page while it is shown (true then).
    void open_register_page(UiLib::CControlUI* container);
    void remove_register_page();
    bool forward_return_to_register_page();

    saved_logins store() const;
    void set_account_icon(const std::wstring& face);
    void set_unknown_account_icon();
    void hint_empty_field(const wchar_t* tip, const wchar_t* text_key, UiLib::CControlUI* focus);
    void set_error_line(const std::wstring& text);
    // The UI configuration of the global data, null before it is bound.
    qel::glb::icfg_read_mgr* ui_config() const;
    std::wstring web_url(const wchar_t* key) const;

    start_mode mode_;
    std::wstring password_;
    saved_logins::attempt attempt_;
    uint32_t reqid_ = 0;
    bool login_started_ = false;
    // Set by 取消 of a sent login until its result came.
    bool cancelled_ = false;
    // An attempt made while a cancelled login's result is awaited: it starts on that result.
    bool resume_after_cancel_ = false;
    bool config_ready_ = false;
    // The last pre-login configuration fetch failed, and none is running.
    bool config_failed_ = false;
    bool network_up_ = true;
    bool auto_login_ = false;
    int32_t remembered_presence_ = 0;
    bool animation_loaded_ = false;
    bool account_set_by_page_ = false;
    bool main_opened_ = false;

    UiLib::CRichEditUI* edit_account_ = nullptr;
    UiLib::CRichEditUI* edit_password_ = nullptr;
    UiLib::CComboUI* combo_account_ = nullptr;
    UiLib::COptionUI* opt_remember_ = nullptr;
    UiLib::CControlUI* icon_account_ = nullptr;
    UiLib::CTabLayoutUI* tab_layout_ = nullptr;
    login_web_view* cef_bk_ = nullptr;
    login_web_view* cef_qrcode_ = nullptr;
    UiLib::CControlUI* lab_err_desc_ = nullptr;

    struct registration {
        int32_t id;
        UiLib::EventHandler handler;
    };
    registration events_[9];
    bool events_registered_ = false;

    UiLib::VirtualWindowBase pages_{&m_PaintManager, this};
    // After pages_: a page still shown at the end goes before its host.
    std::unique_ptr<dlg_login_auth> auth_page_;
    std::unique_ptr<dlg_register_base> register_page_;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace ferlo
