// The conversation frame's side of its toolbars, side panels and web panels, and of a group's
// talk state.
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/paint_manager.h>
#include <uilib/rich_edit.h>
#include <uilib/tab_layout.h>

#include "talkpane/chat_controls.h"
#include "talkpane/frame_chat.h"
#include "talkpane/panel_single_right.h"
#include "talkpane/panel_toolbar_mid.h"
#include "talkpane/panel_toolbar_top.h"
#include "talkpane/panel_tribe_right.h"
#include "talkpane/panel_web.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

constexpr int kChatSingle = 0;
constexpr int kChatTribe = 3;

}  // namespace

std::wstring frame_chat::own_container(const wchar_t* container) {
    // Every frame of the window has containers of these names and a window's page names are
    // unique: the container takes a name of this frame's own first.
    UiLib::CControlUI* root = GetRoot();
    UiLib::CControlUI* slot = root ? root->FindControl(container) : nullptr;
    if (!slot) return {};
    const std::wstring unique = std::wstring(container) + L"@" + GetVirtualName().GetData();
    slot->SetName(unique.c_str());
    return unique;
}

bool frame_chat::attach_panel(const wchar_t* container, UiLib::IVirtualWindow* page) {
    if (!page) return false;
    const std::wstring unique = own_container(container);
    return !unique.empty() && AddVirtualWindow(UiLib::CDuiString(unique.c_str()), page) != nullptr;
}

void frame_chat::attach_panels() {
    const std::wstring session = GetSessionId();
    if (auto top = make_toolbar_top(chat_type_, session)) {
        if (attach_panel(L"layout_top_toolbar", top.get())) {
            // The skin hides the empty container: it shows once it holds the toolbar.
            if (UiLib::CControlUI* slot = top->GetRoot() ? top->GetRoot()->GetParent() : nullptr) {
                slot->SetFixedHeight(32);
                slot->SetVisible(true);
            }
            top_toolbar_ = top;
        }
    }
    if (auto mid = make_toolbar_mid(chat_type_)) {
        if (attach_panel(L"layout_mid_toolbar", mid.get())) mid_toolbar_ = mid;
    }
    std::shared_ptr<panel_base> side;
    if (chat_type_ == kChatSingle) side = std::make_shared<panel_single_right>(session);
    if (chat_type_ == kChatTribe) side = std::make_shared<panel_tribe_right>(session);
    if (side && attach_panel(L"layout_right_panel", side.get())) side_panel_ = side;
    attach_history_panel();
    if (chat_type_ == kChatTribe) {
        talk_guard_ = std::make_unique<group_talk_guard>(session, *this);
        talk_guard_->request_talk_status();
        talk_guard_->refresh_talk_state();
    }
}

std::shared_ptr<panel_base>* frame_chat::web_panel_slot(int index) {
    std::shared_ptr<panel_base>* panels[] = {&shared_space_panel_, &photo_panel_, &todo_panel_, &vote_panel_};
    const int which = index - 3;
    return which < 0 || which > 3 ? nullptr : panels[which];
}

void frame_chat::SetPagePreset(int index, const std::wstring& url) {
    std::shared_ptr<panel_base>* slot = web_panel_slot(index);
    if (!slot) return;
    page_presets_[index - 3] = url;
    if (auto* existing = dynamic_cast<panel_cef_base*>(slot->get())) existing->Reload();
}

void frame_chat::select_web_tab(int index) {
    if (chat_type_ != kChatTribe || !tab_content_) return;
    static const wchar_t* const containers[] = {L"tab_content_shared_space", L"tab_content_photo",
                                                L"tab_content_todo", L"tab_content_vote"};
    std::shared_ptr<panel_base>* found = web_panel_slot(index);
    if (!found) return;
    const int which = index - 3;
    std::shared_ptr<panel_base>& slot = *found;
    if (auto* existing = dynamic_cast<panel_cef_base*>(slot.get())) {
        existing->Reload();
    } else {
        std::shared_ptr<panel_cef_base> made;
        const std::wstring session = GetSessionId();
        switch (which) {
            case 0:
                made = std::make_shared<panel_shared_space>(session);
                break;
            case 1:
                made = std::make_shared<panel_photo>(session);
                break;
            case 2:
                made = std::make_shared<panel_todo>(session);
                break;
            default:
                made = std::make_shared<panel_vote>(session);
                break;
        }
        if (!attach_panel(containers[which], made.get())) return;
        slot = made;
    }
    tab_content_->SelectItem(index);
}

int32_t frame_chat::host_chat_type() const {
    return chat_type_;
}
std::wstring frame_chat::host_session_id() const {
    return GetSessionId();
}

UiLib::HWND frame_chat::host_window() const {
    window_chat_main* window = GetChatWindow();
    return window ? window->GetHWND() : nullptr;
}

void frame_chat::host_select_tab(int index) {
    SelectContentTab(index);
}

std::wstring frame_chat::host_preset_url(int index) const {
    return index >= 3 && index <= 6 ? page_presets_[index - 3] : std::wstring();
}

void frame_chat::host_show_tip(const std::wstring& text, int seconds) {
    if (CChatMessageTipUI* tip = GetStatusTip()) tip->ShowText(text, seconds);
}

void frame_chat::host_refresh_session() {
    RefreshSessionRecord();
}

void frame_chat::host_open_chat(const std::wstring& user_id) {
    if (window_chat_main* window = GetChatWindow()) window->OpenChat(kChatSingle, user_id, 0, L"", L"");
}

bool frame_chat::host_in_chat_window() const {
    return GetChatWindow() != nullptr;
}

void frame_chat::host_shake_window() {
    if (window_chat_main* window = GetChatWindow()) window->shake();
}

void frame_chat::host_option_changed(UiLib::TNotifyUI& msg) {
    OnSelectChanged(msg);
}

void frame_chat::host_show_packet(const std::shared_ptr<packet_base>& packet) {
    OnPacket(false, packet);
}

void frame_chat::set_input_shown(bool shown) {
    if (!input_) return;
    input_->SetEnabled(shown);
    input_->SetVisible(shown);
}

void frame_chat::set_forbid_tip(bool shown, const std::wstring& text) {
    if (!edit_tips_) return;
    edit_tips_->SetText(text.c_str());
    edit_tips_->SetVisible(shown);
}

void frame_chat::set_send_enabled(bool enabled) {
    if (btn_send_) btn_send_->SetEnabled(enabled);
}

void frame_chat::set_toolbar_enabled(bool enabled) {
    if (auto* toolbar = dynamic_cast<panel_tribe_toolbar_mid*>(mid_toolbar_.get()))
        toolbar->SetInputEnabled(enabled);
}

void frame_chat::remove_message(const std::wstring& msg_id) {
    if (bubble_) UiLib::RichUI::RemoveMsgItem(*bubble_, msg_id);
}

void frame_chat::show_tip(const std::wstring& text, int kind) {
    InsertTips(text, kind);
}

void frame_chat::request_talk_status() {
    if (talk_guard_) talk_guard_->request_talk_status();
}

void frame_chat::refresh_talk_state() {
    if (talk_guard_) talk_guard_->refresh_talk_state();
}

}  // namespace qel::talkpane
