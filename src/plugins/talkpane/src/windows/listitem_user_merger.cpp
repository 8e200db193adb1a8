/*
 * Drives one conversation's entry in a list: head image, name, unread badge and close button.
 * DoInit builds the layout, finds the controls and registers member handlers with the shared event
 * centre; the destructor unregisters them. From then on events change unread_ or the images, and
 * UpdateBadge, UpdateName and SetHeadImage carry the change to the controls. The session id, chat
 * type and session info are read from the frame each time, and image changes that arrive by event
 * are passed back to it. The badge and the close button take turns: hovering decides which one
 * shows.
 */
#include <uilib/button.h>
#include <uilib/dialog_builder.h>
#include <uilib/label.h>
#include <uilib/paint_manager.h>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

// The entry's layout has one control of the plug-in's own: the head image with its overlay.
class head_button_maker : public UiLib::IDialogBuilderCallback {
public:
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override {
        // A null class name is turned into an empty string first, because building a std::wstring
        // from a null pointer is undefined. Other classes get nullptr, as this callback makes only
        // the one control.
        return std::wstring(pstrClass ? pstrClass : L"") == L"HeadButton" ? new CHeadButtonUI : nullptr;
    }
};

}  // namespace

listitem_user_merger::listitem_user_merger(std::shared_ptr<frame_chat> frame) : frame_(std::move(frame)) {}

// The event centre was given the addresses of member handlers, so each must be removed before the
// members are destroyed. The first loop tries all nine pairs of three ids and three handlers,
// although DoInit registered just three of them.
listitem_user_merger::~listitem_user_merger() {
    auto& centre = get_event_center();
    for (UiLib::UINT id :
         {events::EVT_CHAT_UNREAD_CHANGED, events::EVT_MERGER_SUM_UNREAD, events::EVT_MERGER_ITEM_UPDATE})
        for (auto* handler : {&on_new_msg_, &on_sum_unread_, &on_item_update_})
            centre.RemoveEvent(id, handler);
    for (int32_t id : {kx::events::EVT_USER_FACE_CHANGED, kx::events::EVT_GROUP_AVATAR_CHANGED})
        centre.RemoveEvent(static_cast<UiLib::UINT>(id), &on_face_changed_);
    centre.RemoveEvent(static_cast<UiLib::UINT>(kx::events::EVT_USER_STATUS_UPDATE), &on_status_update_);
    centre.RemoveEvent(static_cast<UiLib::UINT>(kx::events::WM_GLB_IM2UI_IM_DISCNNT), &on_disconnected_);
    for (int32_t id : {kx::events::EVT_RECENT_SESSION_REMOVED, kx::events::EVT_SESSION_CLEAR_ALL_BADGE})
        centre.RemoveEvent(static_cast<UiLib::UINT>(id), &on_badge_reset_);
}

void listitem_user_merger::DoInit() {
    // The builder is shared by all entries: the XML is named only until one build succeeds, and
    // later entries are created from what the builder already holds. A failed first build leaves
    // built false, so the next entry names the file again.
    static UiLib::CDialogBuilder builder;
    static bool built = false;
    static head_button_maker maker;
    UiLib::CControlUI* content =
        built ? builder.Create(&maker, GetManager(), this)
              : builder.Create(L"talkpane/listitem_user_merger.xml", &maker, GetManager(), this);
    built = built || content;
    root_ = content;
    // The entry's own layout takes no pointer, so a click anywhere on it but the close button
    // reaches the entry and selects it.
    if (root_) root_->SetMouseEnabled(false);
    SetFixedHeight(50);
    // Each lookup may give null, when the name is missing or the control has another class, so
    // every later use checks its pointer.
    btn_head_ = dynamic_cast<CHeadButtonUI*>(FindControl(L"btnHead"));
    lab_name_ = dynamic_cast<UiLib::CLabelUI*>(FindControl(L"labName"));
    lab_new_msg_ = dynamic_cast<UiLib::CLabelUI*>(FindControl(L"labNewMsg"));
    btn_close_ = dynamic_cast<UiLib::CButtonUI*>(FindControl(L"btnCloseMsg"));
    if (lab_new_msg_) {
        lab_new_msg_->SetVisible(false);
        lab_new_msg_->SetMouseEnabled(false);
    }
    if (btn_close_) btn_close_->SetVisible(false);
    if (lab_name_) lab_name_->SetMouseEnabled(false);
    if (btn_head_) {
        btn_head_->SetAttribute(L"borderround", L"2,2");
        btn_head_->SetMouseEnabled(false);
    }
    UpdateName();

    // Registration follows the control lookup and the first UpdateName, so a handler finds the
    // pointers already set.
    auto& centre = get_event_center();
    on_new_msg_ = [this](UiLib::EventArgs& args) { OnEventNewMsg(args); };
    // Collects a total over the entries: each adds its own count to the one integer the event
    // carries. Entries with 3 and 5 unread turn a 0 into 8.
    on_sum_unread_ = [this](UiLib::EventArgs& args) {
        if (auto* sum = static_cast<int32_t*>(args.spParam1.get())) *sum += unread_;
    };
    on_item_update_ = [this](UiLib::EventArgs& args) {
        if (std::to_wstring(args.wParam) == frame_->GetSessionId()) UpdateName();
    };
    // A new picture goes to three places: this entry, its frame and, if the entry is selected, the
    // window icon. An event with no path or for another session changes nothing.
    on_face_changed_ = [this](UiLib::EventArgs& args) {
        const auto* path = static_cast<const std::wstring*>(args.spParam1.get());
        if (!path || path->empty() || std::to_wstring(args.wParam) != frame_->GetSessionId()) return;
        SetHeadImage(*path);
        frame_->SetHeadImage(*path);
        if (IsSelected()) window_chat_main::instance().set_window_icon(*path);
    };
    // The event lists the ids whose status changed. Only a single chat has a session id that can
    // be compared with them, and only its head image shows a status.
    on_status_update_ = [this](UiLib::EventArgs& args) {
        if (frame_->GetChatType() != e_single_chat) return;
        const auto* ids = static_cast<const std::list<uint32_t>*>(args.spParam1.get());
        if (!ids) return;
        for (uint32_t id : *ids)
            if (std::to_wstring(id) == frame_->GetSessionId()) RefreshHeadImage();
    };
    // The gray look and the overlay depend on status lookups, so a single chat draws its head
    // again when the connection drops.
    on_disconnected_ = [this](UiLib::EventArgs&) {
        if (frame_->GetChatType() == e_single_chat) RefreshHeadImage();
    };
    // Serves two events. A removed session resets the badge only if the id is this entry's; the
    // clear-all event skips that test and resets every entry.
    on_badge_reset_ = [this](UiLib::EventArgs& args) {
        if (args.id == static_cast<UiLib::UINT>(kx::events::EVT_RECENT_SESSION_REMOVED) &&
            std::to_wstring(static_cast<uint32_t>(args.wParam)) != frame_->GetSessionId())
            return;
        unread_ = 0;
        UpdateBadge();
    };
    centre.RegisterEvent(events::EVT_CHAT_UNREAD_CHANGED, &on_new_msg_);
    centre.RegisterEvent(events::EVT_MERGER_SUM_UNREAD, &on_sum_unread_);
    centre.RegisterEvent(events::EVT_MERGER_ITEM_UPDATE, &on_item_update_);
    for (int32_t id : {kx::events::EVT_USER_FACE_CHANGED, kx::events::EVT_GROUP_AVATAR_CHANGED})
        centre.RegisterEvent(static_cast<UiLib::UINT>(id), &on_face_changed_);
    centre.RegisterEvent(static_cast<UiLib::UINT>(kx::events::EVT_USER_STATUS_UPDATE), &on_status_update_);
    centre.RegisterEvent(static_cast<UiLib::UINT>(kx::events::WM_GLB_IM2UI_IM_DISCNNT), &on_disconnected_);
    for (int32_t id : {kx::events::EVT_RECENT_SESSION_REMOVED, kx::events::EVT_SESSION_CLEAR_ALL_BADGE})
        centre.RegisterEvent(static_cast<UiLib::UINT>(id), &on_badge_reset_);
    CListContainerElementUI::DoInit();
}

void listitem_user_merger::DoEvent(UiLib::TEventUI& event) {
    CListContainerElementUI::DoEvent(event);
    // Entering needs an enabled entry, but leaving does not, so an entry disabled while hovered
    // still loses its close button.
    if (event.Type == UiLib::UIEVENT_MOUSEENTER && IsEnabled()) {
        if (btn_close_) btn_close_->SetVisible(true);
        if (lab_new_msg_) lab_new_msg_->SetVisible(false);
    } else if (event.Type == UiLib::UIEVENT_MOUSELEAVE) {
        if (btn_close_) btn_close_->SetVisible(false);
        // The text is already current here: UpdateBadge writes it during a hover too and holds
        // back only the visibility.
        if (lab_new_msg_) lab_new_msg_->SetVisible(unread_ > 0);
    }
}

bool listitem_user_merger::Select(bool select) {
    const bool result = CListContainerElementUI::Select(select);
    if (lab_name_) lab_name_->SetTextColor(0xFFFFFFFF);
    // Asks for the window only if there is one; without it the base class's result stands and no
    // badge is cleared.
    window_chat_main* window = window_chat_main::existing();
    if (!window) return result;
    if (!select && window->GetHWND()) UiLib::KillTimer(window->GetHWND(), 8356);
    // Selection counts as reading only when the window is in front. An entry selected in a
    // background window keeps its unread count.
    if (select && window->is_foreground()) {
        frame_->DoClearBadge(false);
        unread_ = 0;
        UpdateBadge();
    }
    return result;
}

void listitem_user_merger::UpdateBadge() {
    if (!lab_new_msg_) return;
    if (unread_ < 1) {
        lab_new_msg_->SetVisible(false);
        return;
    }
    // The width follows the text length: 7 gives "7" and 16, 42 gives "42" and 24, and 100 gives
    // "99+" and 32. 99 is the last count shown as a number.
    const std::wstring text = unread_ > 99 ? L"99+" : std::to_wstring(unread_);
    lab_new_msg_->SetText(text.c_str());
    lab_new_msg_->SetFixedWidth(text.size() == 1 ? 16 : text.size() == 2 ? 24 : 32);
    // A badge updated during a hover stays hidden while the close button is visible; the mouse
    // leaving brings it out.
    lab_new_msg_->SetVisible(!(btn_close_ && btn_close_->IsVisible()));
}

void listitem_user_merger::UpdateName() {
    kx::interface_base* info = frame_->GetSessionInfo();
    const std::wstring name = get_info_name(info);
    if (lab_name_) lab_name_->SetText(name.c_str());
    // A device conversation takes a fixed device icon; the other types take the icon from their
    // session info.
    SetHeadImage(frame_->GetChatType() == e_d2d_chat ? get_device_icon(34) : get_session_icon(info));
    if (root_) root_->SetToolTip(name.c_str());
}

void listitem_user_merger::SetHeadImage(const std::wstring& path) {
    if (!btn_head_) return;
    const std::wstring session = frame_->GetSessionId();
    const bool single = frame_->GetChatType() == e_single_chat;
    // Gray applies only to a single chat whose user has no visible status, so groups and devices
    // keep their colours.
    const bool gray = single && !is_user_status_visible(session);
    btn_head_->SetBkImage(
        (L"file='" + picture_file(path) + L"' zoomalg='bilinear'" + (gray ? L" gray='true'" : L"")).c_str());
    std::wstring overlay;
    if (single && session != get_my_id()) {
        const std::wstring icon = get_status_icon(session, 0);
        if (!icon.empty()) overlay = L"file='" + icon + L"' dest='20,18,29,29'";
    }
    // Set even when empty, so an overlay from an earlier status does not stay on the image.
    btn_head_->SetForeImage(overlay);
}

// Both callers test for a single chat first, so the device icon that UpdateName chooses has no
// place here.
void listitem_user_merger::RefreshHeadImage() {
    const std::wstring path = get_session_icon(frame_->GetSessionInfo());
    SetHeadImage(path);
    frame_->SetHeadImage(path);
}

void listitem_user_merger::OnEventNewMsg(UiLib::EventArgs& args) {
    const auto chat_type = static_cast<int32_t>(args.wParam);
    const auto* session = reinterpret_cast<const wchar_t*>(args.lParam);
    const auto* count = static_cast<const int32_t*>(args.spParam1.get());
    // The session pointer is tested before the comparison, as comparing a std::wstring with a null
    // pointer is undefined. Type and id must both match.
    if (!session || !count || chat_type != frame_->GetChatType() || frame_->GetSessionId() != session) return;
    // A count of zero or more is taken as it is: 5 sets unread_ to 5 and marks the frame's badge
    // pending. A negative count means the number must be looked up.
    if (*count >= 0) {
        unread_ = *count;
        frame_->SetBadgePending();
    } else {
        window_chat_main* window = window_chat_main::existing();
        // While the user has this conversation open in front, the lookup is skipped and unread_
        // keeps its value.
        if (!(IsSelected() && window && window->is_foreground()))
            unread_ = chat_msg_manager::instance().get_unread_count(frame_->GetSessionId(), chat_type);
    }
    QEL_LOG_INFO(L"listitem_user_merger::OnEventNewMsg. session: %ls, type: %ls, unread_count: %d", session,
                 session_type_name(chat_type).c_str(), unread_);
    UpdateBadge();
}

}  // namespace qel::talkpane
