#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <uilib/notify.h>
#include <uilib/virtual_window.h>

#include "framework_ui/event_handlers.h"
#include "message/day_clock.h"

namespace UiLib {
class CTabLayoutUI;
class WindowImplBase;
}  // namespace UiLib

namespace qel::message {

class dlg_msg_main;
class dlg_msg_sub;
class resume_watch;

// The message tab's panel: page 0 the recent-session list, page 1 a notice group's sub list. It
// carries the plug-in interface's operations to the list they concern and is the message
// centre's clock of days (timer 4013 every minute and the system's resume).
class dlg_msg_contain : public UiLib::IVirtualWindow, public UiLib::IMessageFilterUI, public UiLib::VirtualWindowBase {
public:
    static constexpr UiLib::UINT day_timer_id = 4013;
    static constexpr UiLib::UINT day_timer_ms = 60000;
    static constexpr UiLib::UINT wm_power_broadcast = 536;
    static constexpr UiLib::WPARAM pbt_resume_automatic = 18;

    dlg_msg_contain(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    // Stops the day timer and the message filter, so no later message reaches a freed panel.
    ~dlg_msg_contain() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    UiLib::LRESULT MessageHandler(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam, bool& handled) override;

    // The interface's operations.
    void ShowNotice(const wchar_t* type_code);
    void ShowNoticeGroup(const wchar_t* group_code);
    bool IsSelectItem(const wchar_t* id);
    void RefreshCurrent();

    // What the lists ask of each other.
    const std::wstring& current_group() const { return current_group_; }
    int current_page() const;
    void switch_page(int page, bool flag);
    void RefreshSub(const wchar_t* group_code);
    void clear_sub_unread(const wchar_t* type_code);
    void push_to_sub(const wchar_t* group_code, const wchar_t* type_code);
    int refresh_group_unread();

    // Announces a new local day when one began (the minute timer and the system's resume).
    void check_date();
    // The time source of the day clock (tests set it).
    void set_clock(std::function<std::time_t()> now);

    dlg_msg_main* main_list() const { return main_.get(); }
    dlg_msg_sub* sub_list() const { return sub_.get(); }
    // What hears the system's resume (its slot is the hook tests call).
    resume_watch* resume_hook() const { return resume_.get(); }

private:
    void on_tab_shown();
    void on_biz_info_fetched();
    void bring_to_front();
    void show_sub_page();

    UiLib::CTabLayoutUI* tab_ = nullptr;
    std::shared_ptr<dlg_msg_main> main_;
    std::shared_ptr<dlg_msg_sub> sub_;
    std::wstring current_group_;
    std::function<std::time_t()> now_;
    day_clock days_;
    bool timer_started_ = false;
    std::unique_ptr<resume_watch> resume_;
    kx::event_handlers handlers_;
};

}  // namespace qel::message
