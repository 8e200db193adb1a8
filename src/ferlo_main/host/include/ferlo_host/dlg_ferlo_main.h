#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ferlo_host/host_window.h"
#include "ferlo_host/main_badges.h"
#include "ferlo_host/main_hotkeys.h"
#include "ferlo_host/presence_rules.h"
#include "ferlo_host/process_work_runner.h"
#include "interface/interface_base.h"
#include "uilib/control.h"
#include "uilib/event_center.h"
#include "uilib/menu_keeper.h"
#include "uilib/virtual_window.h"
#include "uilib/window_impl_base.h"

namespace qel::popkit {
class ipanel_search_result_interface;
}
namespace UiLib {
class CComboUI;
}
namespace qel::data {
class IBizNoticeInfo;
}

namespace ferlo {

class ComboEntItem;

// One registered tab: where its page lies and which module hears that it was shown.
struct main_tab_entry {
    int32_t page_kind = 0;
    std::wstring name;
    std::wstring module_id;
    // Index of the page in its container; -1 when the tab has no page.
    int page_index = -1;
};

// The host's main window after sign-in: a frame of fixed parts around the plug-ins' pages, with a
// column of tab buttons and the search box. It lives until the client leaves or restarts itself;
// its close buttons only hide it.
class dlg_ferlo_main : public UiLib::WindowImplBase,
                       public UiLib::VirtualWindowBase,
                       public UiLib::IMenuEventCallback,
                       public host_main_window {
public:
    dlg_ferlo_main();
    // Tells every plug-in, last loaded first, before the window's own members go.
    ~dlg_ferlo_main() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"ferlo_main"; }
    void InitWindow() override;
    void OnFinalMessage(UiLib::HWND hWnd) override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;

    void OnMenuCreate(UiLib::CMenuWnd* menu) override;
    void OnMenuClose(UiLib::CMenuWnd* menu) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;
    // Checks the user's presence and the sound and alarm switches that are on; hides the enterprise
    // items the configuration leaves out.
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;

    // host_main_window
    void add_main_tab(const main_tab_info& tab) override;
    UiLib::CPaintManagerUI* paint_manager() override { return &m_PaintManager; }
    void* window_object() override { return static_cast<UiLib::CWindowWnd*>(this); }

    // Selects the tab `name`; "search" selects the search page, an empty name the last tab.
    void select_tab(const std::wstring& name);
    // Logs out and ends the message loop; a second call only traces.
    void exit_app();

    // Redraws the head picture's badge for a presence value (4: the picture in grey).
    void on_change_status(int32_t value);
    // The presence badge drawn over the head picture (empty while offline).
    const std::wstring& head_badge() const { return head_badge_; }
    // The head picture from a face file; the badge of the user's presence over it.
    void set_head_image(const std::wstring& path);
    presence_rules& presence() { return *presence_; }
    // Milliseconds since the user's last input, asked on every tick of the idle timer. The
    // default is user_idle_milliseconds(); tests set their own.
    void set_idle_time_source(std::function<uint64_t()> source) { idle_time_ = std::move(source); }
    static constexpr int idle_timer_id = 4004;
    // Once, 1 ms after the window's start: the unread badge, then the first-login check.
    static constexpr int start_timer_id = 4002;
    // Hourly from the window's start: the user's last time online is saved.
    static constexpr int offline_time_timer_id = 4019;
    main_badges* badges() { return badges_.get(); }
    // The settings button's new-version tip, and the open settings window's (at the window's
    // start and on 24299).
    void update_setting_tip();
    // The settings window over this one on `page` ("main_setting": 0; EVT_SHOW_SETTING_PAGE: its
    // wparam); nothing without the settings plug-in.
    void show_settings(int32_t page);
    // The window's copy of login_auto_minsize (settings item 0): 1 starts the client hidden.
    int32_t login_auto_minsize() const { return login_auto_minsize_; }

    // The command records (null before InitWindow).
    process_work_runner* commands() { return commands_.get(); }
    // Completes the commands' actions of every main window made afterwards (the parts of the
    // client whose interfaces the window does not reach itself, and tests).
    static void set_command_actions_hook(std::function<void(process_work_actions&)> hook) {
        command_actions_hook_ = std::move(hook);
    }
    // Hands the global hot keys to the other running copies of the program (command 11).
    void notify_other_instances();
    // Armed by the host's update scheduler: a hidden update run when it fires.
    static constexpr int update_timer_id = 4009;

    // Tabs by their order number (the tag of their button).
    const std::map<int, main_tab_entry>& tab_entries() const { return tabs_; }
    const std::wstring& last_tab() const { return last_tab_; }
    bool menu_open() const { return menu_open_; }

    // Window message ids this window handles beyond the toolkit's.
    static constexpr UiLib::UINT WM_SYSKEYDOWN = 0x0104;
    static constexpr UiLib::WPARAM VK_F4 = 0x73;
    static constexpr UiLib::UINT WM_NCLBUTTONDOWN = 0x00A1;

    // Enterprise selector ("cmb_ent"), "computer" button and the web pages (dlg_ferlo_main_ents.cpp).
    void AddComboEnt(int ent_id);
    // 2 when the signed-in user created the enterprise, else the identity of their member record;
    // -1 when not a member or the enterprise is unknown.
    int ManageEnt(int ent_id);
    void OnEventUpdateComboEnt(UiLib::EventArgs& args);
    void OnMenuCreateEnt();
    void OnMenuJoinEnt();
    void fill_ent_combo();
    void remove_combo_ent(int ent_id);
    int count_managed_ents();
    void load_workdesk(int ent_id);

    // Business notices (dlg_ferlo_main_notices.cpp): 24256 with the notice as wparam.
    static constexpr int biz_popup_timer_id = 4014;
    void on_biz_notify(qel::data::IBizNoticeInfo* notice);

    // First-login nickname prompt (first_login_check.cpp).
    void check_first_login();
    void register_first_login_event();

protected:
    UiLib::CDuiString GetSkinFile() override { return L"ferlo_main.xml"; }

private:
    void on_window_init(UiLib::TNotifyUI& msg);
    void on_tab_select_changed(UiLib::TNotifyUI& msg);
    void on_search_text_changed(UiLib::TNotifyUI& msg);
    void on_item_dbclick(UiLib::TNotifyUI&) {}
    bool on_search_key(void* event);
    // The search box closed: back to the last tab, the icon instead of the close button.
    void close_search();
    void clear_search_box();
    void register_events();
    void remove_events();
    void listen(UiLib::EventCenter& centre, UiLib::UINT id, std::function<void(UiLib::EventArgs&)> handler);
    void show_to_front();
    void change_user();
    void open_menu(const wchar_t* skin, UiLib::POINT at);
    UiLib::CControlUI* control(const wchar_t* name) const;

    void register_presence_events();
    // The update paths (dlg_ferlo_main_update.cpp): 24299 (a newer or mandatory version), 21196
    // (the user asks for the update) and the first update check.
    void start_update_paths();
    void on_new_version(UiLib::EventArgs& args);
    void on_show_update(UiLib::EventArgs& args);
    void on_update_timer();

    // The tray icon (dlg_ferlo_main_tray.cpp): added at creation, its messages and timers, and
    // taken away when the window goes.
    void tray_start();
    bool tray_message(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam);
    void tray_stop();
    void tray_on_presence(int32_t value);
    void tray_menu();
    int tray_clicks_ = 0;
    // The forced ways out (kick-out, invalid login token): hidden, marked forced out, the network
    // watcher stopped.
    void leave_by_force();
    void do_force_out();
    void on_force_out(UiLib::EventArgs& args);
    void on_login_failed(UiLib::EventArgs& args);
    void on_login_result(UiLib::EventArgs& args);
    void on_presence_update(UiLib::EventArgs& args);

    void register_account_events();
    void save_offline_time();
    void show_user_name();
    // The face file of the user's record as head picture, also for the saved login.
    void refresh_head_picture();
    uint32_t user_id() const;
    void start_commands();
    void start_hotkeys();
    void on_hotkey(UiLib::WPARAM id);
    void start_badges();
    void on_start_timer();
    // Settings item `item` changed (0: the window's start): the window's copies of the settings,
    // hot keys and the tray's reminder.
    void on_config_changed(int32_t item);
    // Item 0: start minimised and the idle rule's settings; item 5: the idle rule's only.
    void read_window_settings(int32_t item);
    // The menus' message-sound and alarm switches; false for other items.
    bool toggle_setting(const std::wstring& item);

    // Hooks of the business notices.
    void register_notice_events();
    void open_video_invitation(qel::data::IBizNoticeInfo& notice);
    void show_pending_notice();
    struct notice_release {
        void operator()(qel::data::IBizNoticeInfo* notice) const;
    };
    // The newest notice to pop up once timer 4014 fires.
    std::unique_ptr<qel::data::IBizNoticeInfo, notice_release> pending_notice_;

    // Hooks of the enterprise selector.
    void register_ent_events();
    void on_ent_combo_select(UiLib::TNotifyUI& msg);
    // True when `name` was one of the selector's buttons or menu items.
    bool on_ent_click(const std::wstring& name);
    bool on_ent_menu_item(const std::wstring& item);
    UiLib::CComboUI* ent_combo() const;
    // Rebuilds the rows from the global data; false (title page 0, work desk 0) without enterprises.
    bool rebuild_ent_rows();
    void show_ent_title_with_discovery();
    void show_computer();
    void select_title_page(int page);
    // The list column over the window's width with the right-hand area hidden, or back beside it.
    void show_whole_width(bool whole);
    void rename_combo_ent(int ent_id, const std::wstring& name);
    void show_selected_name(ComboEntItem& row);
    void open_browser_page(const wchar_t* key, int ent_id);

    struct registration {
        UiLib::EventCenter* centre;
        UiLib::UINT id;
        std::unique_ptr<UiLib::EventHandler> handler;
    };

    std::vector<registration> events_;
    std::map<int, main_tab_entry> tabs_;
    std::wstring last_tab_;
    int search_page_ = -1;
    // The list column's width as the skin gives it, read when a page first widens it.
    int list_column_width_ = -1;
    bool menu_open_ = false;
    bool event_thread_started_ = false;
    qel::popkit::ipanel_search_result_interface* search_panel_ = nullptr;
    std::unique_ptr<presence_host> presence_host_;
    std::unique_ptr<presence_rules> presence_;
    std::function<uint64_t()> idle_time_;
    std::unique_ptr<process_work_runner> commands_;
    std::unique_ptr<main_hotkeys> hotkeys_;
    std::unique_ptr<main_badges> badges_;
    static inline std::function<void(process_work_actions&)> command_actions_hook_;
    std::wstring head_badge_;
    int32_t login_auto_minsize_ = 0;
    // The settings button, looked up once.
    UiLib::CControlUI* setting_button_ = nullptr;
    bool setting_button_found_ = false;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

// The value of `name` in the query of `url`: after the first "?", the text after the first "="
// that follows the name's first occurrence, up to the next "&"; empty when the name is missing.
std::wstring link_query_value(const std::wstring& url, const std::wstring& name);

}  // namespace ferlo
