/*
 * Holds the main list and the notice sub list as pages 0 and 1 of one tab and passes requests on
 * to the page concerned. DoInitVirtualWnd creates both lists, so until it has run the other
 * methods find null pointers and skip that work. current_group_ names the notice group the sub
 * list was last filled for. A timer, the power message and resume_watch all end in check_date(),
 * which sends the date-changed event through the day clock.
 */
#include "message/dlg_msg_contain.h"

#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>
#include <uilib/window_impl_base.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/notice_center_interface.h"
#include "message/dlg_msg_main.h"
#include "message/dlg_msg_sub.h"
#include "message/plugin_services.h"
#include "message/resume_watch.h"

namespace qel::message {

namespace ev = kx::events;

namespace {

// Whether the control and every container above it are shown (the tab's page is in front).
bool shown_with_parents(UiLib::CControlUI* control) {
    for (; control; control = control->GetParent())
        if (!control->IsVisible()) return false;
    return true;
}

void post_date_changed() {
    if (kx::imain* host = services().host) host->dispatch_sys_event(ev::type_data, ev::EVT_DATE_CHANGED, 0, 0, nullptr);
}

}  // namespace

// The day clock calls now_ through this object at each check instead of copying it, so a clock
// given to set_clock counts from the next check on.
dlg_msg_contain::dlg_msg_contain(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window),
      now_([] { return std::time(nullptr); }),
      days_([this] { return now_(); }, post_date_changed),
      handlers_(get_event_center()) {}

dlg_msg_contain::~dlg_msg_contain() {
    UiLib::CPaintManagerUI* manager = VirtualWindowBase::GetPaintManager();
    if (manager) manager->RemoveMessageFilter(this);
    if (timer_started_ && GetParentWindow()) UiLib::KillTimer(GetParentWindow()->GetHWND(), day_timer_id);
    // The lists are detached while main_ and sub_ still own them; the members let go of them after
    // this body.
    if (main_) RemoveVirtualWindow(main_.get());
    if (sub_) RemoveVirtualWindow(sub_.get());
}

UiLib::CDuiString dlg_msg_contain::GetSkinFile() {
    return UiLib::CDuiString(L"message/message_contain.xml");
}

void dlg_msg_contain::DoInitVirtualWnd() {
    tab_ = GetRoot() ? dynamic_cast<UiLib::CTabLayoutUI*>(GetRoot()->FindControl(L"tab_msg_type")) : nullptr;
    // A list left from an earlier run is detached before the assignment drops this object's
    // reference to it.
    if (main_) RemoveVirtualWindow(main_.get());
    main_ = std::make_shared<dlg_msg_main>(this);
    if (sub_) RemoveVirtualWindow(sub_.get());
    sub_ = std::make_shared<dlg_msg_sub>(this);
    AddVirtualWindow(L"layout_msg_main", main_.get(), -1);
    AddVirtualWindow(L"layout_busi_notice_center", sub_.get(), -1);
    handlers_.add(ev::EVT_MAIN_TAB_SHOWN, [this](UiLib::EventArgs&) { on_tab_shown(); });
    for (const UiLib::UINT fetched :
         {ev::EVT_GET_NOTIFICATIONS_SUCCESS, ev::EVT_GET_BIZ_GROUP_SUCCESS, ev::EVT_GET_BIZ_TYPE_SUCCESS})
        handlers_.add(fetched, [this](UiLib::EventArgs&) { on_biz_info_fetched(); });
    // Marks the present day as seen before the timer or a wake-up can call check_date(); otherwise
    // the first check would announce today as a new day.
    days_.start();
    resume_ = std::make_unique<resume_watch>([this] { check_date(); });
    if (GetParentWindow())
        timer_started_ = UiLib::SetTimer(GetParentWindow()->GetHWND(), day_timer_id, day_timer_ms);
}

UiLib::LRESULT dlg_msg_contain::MessageHandler(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM, bool&) {
    if (msg == UiLib::WM_TIMER && wparam == day_timer_id) check_date();
    // The date can change during sleep without a timer tick, so waking checks it too. A second
    // wake-up signal finds the date already seen.
    if (msg == wm_power_broadcast && wparam == pbt_resume_automatic) check_date();
    return 0;
}

void dlg_msg_contain::check_date() {
    days_.check();
}

void dlg_msg_contain::set_clock(std::function<std::time_t()> now) {
    now_ = std::move(now);
}

int dlg_msg_contain::current_page() const {
    return tab_ ? tab_->GetCurSel() : -1;
}

void dlg_msg_contain::show_sub_page() {
    if (tab_) tab_->SelectItem(1);
    if (sub_) {
        if (sub_->list()) sub_->list()->SetVisible(true);
        sub_->unselect_all();
    }
}

// `flag` matters for the main page: true opens the empty home page instead of the selected row.
void dlg_msg_contain::switch_page(int page, bool flag) {
    if (page == 1) {
        show_sub_page();
        return;
    }
    if (tab_) tab_->SelectItem(page);
    if (main_) {
        if (main_->tree()) main_->tree()->SetVisible(true);
        main_->reactivate_selection(flag);
    }
}

void dlg_msg_contain::bring_to_front() {
    if (UiLib::WindowImplBase* window = GetParentWindow()) window->ShowWindow(true, true);
}

void dlg_msg_contain::ShowNotice(const wchar_t* type_code) {
    if (missing(type_code)) {
        QEL_LOG_INFO(L"dlg_msg_contain::ShowNotice(LPCTSTR typeCode) typeCode is null or empty!");
        return;
    }
    QEL_LOG_INFO(L"dlg_msg_contain::ShowNotice typeCode=%ls!", type_code);
    bring_to_front();
    glb::inotice_center_mgr* notices = notice_center();
    if (!notices) return;
    data::IBizGroupInfo* group = nullptr;
    data::IBizTypeInfo* type = nullptr;
    // Level 1 is a type inside a group: the sub list is filled for that group before the type is
    // picked in it. Level 2 is a type with a row of its own in the main list. Both objects are
    // handed out for this method to release, so a new return below this call must release them
    // too.
    const int32_t level = notices->GetNoticeLevel(type_code, &group, &type);
    if (level == 1 && group) {
        current_group_ = kx::istr_text(group->groupCode);
        show_sub_page();
        QEL_LOG_INFO(L"dlg_msg_contain::ShowNotice groupCode=%ls!", current_group_.c_str());
        if (sub_) {
            sub_->Refresh(current_group_.c_str());
            sub_->ShowSpecialType(type_code);
        }
    } else if (level == 2) {
        if (tab_) tab_->SelectItem(0);
        if (main_) {
            if (main_->tree()) main_->tree()->SetVisible(true);
            main_->reactivate_selection(false);
            QEL_LOG_INFO(L"dlg_msg_contain::ShowNotice type!");
            main_->ShowNotice(type_code);
        }
    }
    if (group) group->release();
    if (type) type->release();
}

// Unlike RefreshSub, this also raises the window and turns to the sub page.
void dlg_msg_contain::ShowNoticeGroup(const wchar_t* group_code) {
    if (missing(group_code)) {
        QEL_LOG_INFO(L"dlg_msg_contain::ShowNoticeGroup(LPCTSTR groupCode) groupCode is null or empty!");
        return;
    }
    bring_to_front();
    show_sub_page();
    current_group_ = group_code;
    if (sub_) sub_->Refresh(group_code);
}

void dlg_msg_contain::RefreshSub(const wchar_t* group_code) {
    if (missing(group_code)) {
        QEL_LOG_INFO(L"dlg_msg_contain::RefreshSub(LPCTSTR groupCode) groupCode is null or empty!");
        return;
    }
    current_group_ = group_code;
    if (sub_) sub_->Refresh(group_code);
}

bool dlg_msg_contain::IsSelectItem(const wchar_t* id) {
    // A row selected on a page that is hidden, itself or through a container above it, does not
    // count as selected.
    if (!id || !GetRoot() || !shown_with_parents(GetRoot())) return false;
    switch (current_page()) {
    case 0:
        return main_ && main_->IsSelectBusiItem(id);
    case 1:
        return sub_ && sub_->selected_type() == id;
    default:
        return false;
    }
}

void dlg_msg_contain::RefreshCurrent() {
    const int page = current_page();
    if (page == 0 && main_) main_->step_to_unread();
    if (page == 1 && sub_) sub_->jump_to_unread();
}

void dlg_msg_contain::clear_sub_unread(const wchar_t* type_code) {
    if (sub_) sub_->clear_type_unread(type_code);
}

void dlg_msg_contain::push_to_sub(const wchar_t* group_code, const wchar_t* type_code) {
    // The sub list holds one group at a time, so a push for another group is dropped here.
    if (missing(group_code) || missing(type_code) || current_group_ != group_code) return;
    if (sub_) sub_->Push(type_code);
}

int dlg_msg_contain::refresh_group_unread() {
    if (!main_) return 0;
    main_->RefreshGroupUnread();
    return 1;
}

void dlg_msg_contain::on_tab_shown() {
    const int page = current_page();
    if (page == 0 && main_) main_->reactivate_selection(false);
    if (page == 1 && sub_) sub_->open_selected();
}

void dlg_msg_contain::on_biz_info_fetched() {
    if (main_) main_->RefreshBizInfo();
    if (sub_) sub_->refresh_type_names();
}

}  // namespace qel::message
