// The main window's reaction to business notices: video-meeting invitations open the invitation
// dock, and the newest unread notice of a burst pops up.
#include <cwchar>
#include <string>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_busi_notice.h"
#include "ferlo_host/dlg_dock.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/notice_interface.h"
#include "interface/statebank_wrapper.h"

namespace ferlo {

namespace {

// Reads the user's setting under its lock. Without settings no notice pops up, and a stored value
// other than 1 counts as off.
bool pops_up_notices() {
    qel::kx::statebank_wrapper* data = dll_manager::instance()->main().get_statebank_wrapper();
    qel::glb::icfg_mgr* settings = data ? data->cfg_mgr.get() : nullptr;
    if (!settings) return false;
    settings->lock();
    qel::kx::interface_lock guard(settings);
    return settings->pop_busi_notice == 1;
}

}  // namespace

// Returns the text between the '=' after name and the next '&', without decoding it. In
// "join?videoId=42&isPopup=true" the query starts after '?'; for videoId the '=' is at 7 and the
// '&' at 10, so 10 - 7 - 1 = 2 characters are taken from 8, giving "42". A missing '?', name or
// '=' gives an empty string.
std::wstring link_query_value(const std::wstring& url, const std::wstring& name) {
    const size_t question = url.find(L'?');
    if (question == std::wstring::npos) return {};
    const std::wstring query = url.substr(question + 1);
    const size_t at = query.find(name);
    if (at == std::wstring::npos) return {};
    const size_t equals = query.find(L'=', at + name.size());
    if (equals == std::wstring::npos) return {};
    const size_t end = query.find(L'&', equals + 1);
    // The last parameter has no '&' behind it, so its value runs to the end of the query.
    return query.substr(equals + 1, end == std::wstring::npos ? std::wstring::npos : end - equals - 1);
}

// Lets pending_notice_ give its notice back through release() instead of delete.
void dlg_ferlo_main::notice_release::operator()(qel::data::IBizNoticeInfo* notice) const {
    if (notice) notice->release();
}

void dlg_ferlo_main::register_notice_events() {
    listen(get_main_event_center(), qel::kx::events::EVT_BIZ_NOTICE, [this](UiLib::EventArgs& args) {
        on_biz_notify(reinterpret_cast<qel::data::IBizNoticeInfo*>(args.wParam));
    });
}

// Treats a notice in two independent steps: a video notice may open the dock, and an unread notice
// of whatever type may pop up, so one notice can do both.
void dlg_ferlo_main::on_biz_notify(qel::data::IBizNoticeInfo* notice) {
    if (!notice) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO, L"dlg_ferlo_main::on_biz_notify: wParam null");
        return;
    }
    if (qel::kx::istr_text(notice->bizTypeCode) == L"video") open_video_invitation(*notice);
    if (notice->isRead != 0 || !pops_up_notices()) return;
    // The event's notice is borrowed, but the popup comes later, so a clone is kept for it.
    qel::data::IBizNoticeInfo* copy = nullptr;
    if (!notice->clone(&copy) || !copy) return;
    // Releases the clone of the previous notice, so the newest one is left.
    pending_notice_.reset(copy);
    // Each notice starts the wait again. Notices at 0, 100 and 150 ms lead to one timer message at
    // about 350 ms, for the third.
    UiLib::KillTimer(GetHWND(), biz_popup_timer_id);
    UiLib::SetTimer(GetHWND(), biz_popup_timer_id, 200);
}

// Opens the dock if three tests pass in turn: the meeting is online, the link asks for a popup and
// no dock is open. A failed test logs its reason and drops the invitation.
void dlg_ferlo_main::open_video_invitation(qel::data::IBizNoticeInfo& notice) {
    const std::wstring id = qel::kx::istr_text(notice.msgId);
    const std::wstring link = qel::kx::istr_text(notice.linkUrl);
    // The message kind the bridge keeps in recvMode: 0 while the meeting is online.
    if (notice.recvMode != 0) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO,
                L"dlg_ferlo_main::on_biz_notify: video not online, filter msgid[%ls], url[%ls]", id.c_str(),
                link.c_str());
        return;
    }
    // The comparison is exact, so "True", "1" or a missing parameter all count as no.
    if (link_query_value(link, L"isPopup") != L"true") {
        QEL_LOG(QEL_BUG | QEL_LM_INFO,
                L"dlg_ferlo_main::on_biz_notify: video isPopup not true, msgid[%ls], url[%ls]", id.c_str(),
                link.c_str());
        return;
    }
    if (dlg_dock::current()) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO,
                L"dlg_ferlo_main::on_biz_notify: has one video exist, filter msgid[%ls], url[%ls]",
                id.c_str(), link.c_str());
        return;
    }
    // A missing or non-numeric parameter becomes 0, and digits followed by other text count up to
    // that text: "42abc" gives 42.
    auto number = [&](const wchar_t* name) {
        return static_cast<int32_t>(std::wcstol(link_query_value(link, name).c_str(), nullptr, 10));
    };
    dlg_dock* dock = dlg_dock::get_instance();
    // The invitation is set before create_docked, so the dock already has its data when the window
    // is created.
    dock->set_invitation(link_query_value(link, L"fromUser"), link, number(L"videoType"), number(L"videoId"),
                         number(L"enterId"));
    dock->create_docked();
}

// The popup gets a borrowed pointer. pending_notice_ keeps the notice after showing it, until a
// newer one replaces it.
void dlg_ferlo_main::show_pending_notice() {
    if (!pending_notice_) return;
    dlg_busi_notice* popup = dlg_busi_notice::get_instance();
    popup->set_notice(pending_notice_.get());
    popup->show_notice();
}

}  // namespace ferlo
