#include "talkpane/frame_chat.h"

#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/menu.h>
#include <uilib/message_box.h>
#include <uilib/rich_edit.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>

#include "interface/event_ids.h"
#include "interface/info_card_interface.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/ipubsession.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/dll_object.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/panel_msg_record.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"
#include "talkpane/window_platform.h"

namespace qel::talkpane {

namespace {

template <class T>
T* find(UiLib::CPaintManagerUI* manager, UiLib::CControlUI* root, const wchar_t* name) {
    UiLib::CControlUI* found = root ? root->FindControl(name) : nullptr;
    if (!found && manager) found = manager->FindControl(name);
    return dynamic_cast<T*>(found);
}

std::wstring frame_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"frame_chat", key).GetData();
}

// The recent-session operation that clears a session's badge.
const auto clear_badge_option = static_cast<parlo::types::RecentSessionOption>(3);

uint32_t number(const std::wstring& text) {
    try {
        return text.empty() ? 0 : static_cast<uint32_t>(std::stoul(text));
    } catch (...) {
        return 0;
    }
}

}  // namespace

frame_chat::frame_chat(UiLib::CPaintManagerUI* manager, int32_t chat_type)
    : UiLib::VirtualWindowBase(manager, &window_chat_main::instance()), chat_type_(chat_type) {
    SetPaintMagager(manager);
    history_panel_ = std::make_shared<panel_msg_record>(manager, &window_chat_main::instance());
}

frame_chat::~frame_chat() {
    badge_pending_ = true;
    DoClearBadge(true);
    RemoveEvents();
    drop_file_records();
    if (local_search_) local_search_->release();
    if (session_info_) session_info_->release();
}

UiLib::CDuiString frame_chat::GetSkinFile() {
    return L"talkpane/frame_chat.xml";
}

const UiLib::CNotifyPump::MessageMap* frame_chat::GetMessageMap() const {
    static const MessageMap map{
        CNotifyPump::GetMessageMap(),
        {On(L"click", nullptr, &frame_chat::OnClick), On(L"tabselect", nullptr, &frame_chat::OnTabSelect),
         On(L"selectchanged", nullptr, &frame_chat::OnSelectChanged),
         On(L"textchanged", nullptr, &frame_chat::OnTextChanged),
         On(L"maxtext", nullptr, &frame_chat::OnMaxText),
         On(L"visible", nullptr, &frame_chat::OnVisible), On(L"timer", nullptr, &frame_chat::OnTimer),
         On(L"killfocus", nullptr, &frame_chat::OnKillFocus),
         On(L"windowinit", nullptr, &frame_chat::OnWindowInit),
         On(L"scroll", nullptr, &frame_chat::OnScroll)}};
    return &map;
}

UiLib::CControlUI* frame_chat::CreateControl(UiLib::LPCTSTR pstrClass) {
    const std::wstring name = pstrClass ? pstrClass : L"";
    if (name == L"ChatEdit") return new CChatEditUI;
    if (name == L"BubbleChat") return new UiLib::RichUI::CBubbleChatCtl;
    if (name == L"ChatBackground") return new CChatBackgroundUI;
    if (name == L"HeadButton") return new CHeadButtonUI;
    return nullptr;
}

std::wstring frame_chat::GetSessionId() const {
    return get_info_text(session_info_);
}

void frame_chat::SetSessionInfo(kx::interface_base* info) {
    if (info == session_info_) return;
    if (session_info_) session_info_->release();
    session_info_ = info;
    if (session_info_) session_info_->add_ref();
}

window_chat_main* frame_chat::GetChatWindow() const {
    return dynamic_cast<window_chat_main*>(GetWindowBase());
}

void frame_chat::FindControls() {
    UiLib::CPaintManagerUI* manager = IVirtualWindow::GetPaintManager();
    UiLib::CControlUI* root = GetRoot();
    btn_head_ = find<CHeadButtonUI>(manager, root, L"btn_head");
    btn_caption_ = find<UiLib::CButtonUI>(manager, root, L"btnCaption");
    edit_caption_ = find<UiLib::CRichEditUI>(manager, root, L"editCaption");
    edit_sign_ = find<UiLib::CRichEditUI>(manager, root, L"editSgin");
    btn_sys_max_ = find<UiLib::CButtonUI>(manager, root, L"btnSysMax");
    btn_sys_restore_ = find<UiLib::CButtonUI>(manager, root, L"btnSysRestore");
    tab_content_ = find<UiLib::CTabLayoutUI>(manager, root, L"tab_layout_chat_content");
    right_line_ = find<UiLib::CControlUI>(manager, root, L"right_line");
    layout_right_panel_ = find<UiLib::CContainerUI>(manager, root, L"layout_right_panel");
    tab_right_button_ = find<UiLib::CTabLayoutUI>(manager, root, L"tab_right_button");
    btn_right_hide_ = find<UiLib::CButtonUI>(manager, root, L"btn_right_hide");
    btn_right_show_ = find<UiLib::CButtonUI>(manager, root, L"btn_right_show");
    message_area_ = find<UiLib::CContainerUI>(manager, root, L"cntCefMsgOut");
    bubble_ = find<UiLib::RichUI::CBubbleChatCtl>(manager, root, L"chatBubble");
    layout_input_ = find<UiLib::CContainerUI>(manager, root, L"layout_input");
    input_ = find<CChatEditUI>(manager, root, L"richEditInput");
    lbl_empty_tips_ = find<UiLib::CLabelUI>(manager, root, L"lbl_empty_tips");
    btn_send_menu_ = find<UiLib::CButtonUI>(manager, root, L"btnSendMenu");
    btn_edit_ = find<UiLib::CButtonUI>(manager, root, L"btnEdit");
    btn_clear_edit_ = find<UiLib::CButtonUI>(manager, root, L"btnClearEdit");
    btn_send_ = find<UiLib::CButtonUI>(manager, root, L"btnSend");
    edit_tips_ = find<UiLib::CRichEditUI>(manager, root, L"richEditTips");
}

namespace {

glb::itribe_info* tribe_of(kx::interface_base* info) {
    return dynamic_cast<glb::itribe_info*>(info);
}

}  // namespace

void frame_chat::DoInitVirtualWnd() {
    void* search = nullptr;
    if (services().host &&
        services().host->query_interface_ex(&search, kx::module_ids::statebank, L"ilocal_search"))
        local_search_ = static_cast<glb::ilocal_search*>(search);
    FindControls();
    AttachComposer();
    if (chat_type_ == e_tribe_chat && btn_send_)
        btn_send_->SetEnabled(!is_member_talk_forbidden(GetSessionId(), get_my_id()));
    glb::itribe_info* tribe = tribe_of(session_info_);
    if (btn_caption_ && tribe && (tribe->tribe_type == 0 || tribe->tribe_type == 1)) {
        btn_caption_->OnEvent += [this](void* param) {
            auto* event = static_cast<UiLib::TEventUI*>(param);
            if (event->Type == UiLib::UIEVENT_MOUSEENTER || event->Type == UiLib::UIEVENT_MOUSELEAVE)
                OnCaptionHover(param);
            return true;
        };
        if (btn_edit_)
            btn_edit_->OnEvent += [this](void* param) {
                if (static_cast<UiLib::TEventUI*>(param)->Type == UiLib::UIEVENT_MOUSELEAVE)
                    btn_edit_->SetVisible(false);
                return true;
            };
    }
    CreatePanels();
    if (bubble_) {
        bubble_->SetVisible(true);
        bubble_->SetChatSession(chat_type_, GetSessionId());
    }
    QEL_LOG_DEBUG(L"frame_chat::DoInitVirtualWnd session=%ls", GetSessionId().c_str());
    RegisterEvents();
    UpdateHeader();
    badge_pending_ = true;
    DoClearBadge(true);
    // The user's setting 打开聊天窗口时显示历史消息: whether the stored messages show on opening.
    load_cached_messages(true, user_setting(&glb::icfg_mgr::open_chat_show_history, 1) != 0);
}

void frame_chat::CreatePanels() {
    // The toolbars, side panels, expand panel and history panel are made by their own parts into
    // the containers named in the header; until then the side panel's place is hidden.
    attach_panels();
    if (!side_panel_ && layout_right_panel_) {
        layout_right_panel_->SetVisible(false);
        if (right_line_) right_line_->SetVisible(false);
    }
}

void frame_chat::ShowRightPanel(bool show) {
    if (!side_panel_) return;
    right_panel_shown_ = show;
    if (right_line_) right_line_->SetVisible(show);
    if (tab_right_button_) tab_right_button_->SelectItem(show ? 0 : 1);
    if (layout_right_panel_) layout_right_panel_->SetFixedWidth(show ? 200 : 1);
}

void frame_chat::ShowExpandPanel(bool show) {
    UiLib::CControlUI* expand =
        find<UiLib::CControlUI>(IVirtualWindow::GetPaintManager(), GetRoot(), L"layout_expand_panel");
    if (layout_right_panel_) layout_right_panel_->SetVisible(!show && side_panel_);
    if (right_line_) right_line_->SetVisible(show || (right_panel_shown_ && side_panel_));
    if (expand) expand->SetVisible(show);
    window_chat_main* window = GetChatWindow();
    if (!window) return;
    if (show) {
        ++window->open_expand_panels;
        if (!window->side_widening_wanted) {
            int extra = expand ? expand->GetFixedWidth() : 0;
            if (side_panel_ && layout_right_panel_) extra -= layout_right_panel_->GetFixedWidth();
            if (extra > 0) {
                window->side_width = extra;
                window->side_widening_wanted = true;
                window->update_layout();
            }
        }
    } else {
        --window->open_expand_panels;
        if (window->open_expand_panels < 1 && window->side_widening_wanted) {
            window->side_widening_wanted = false;
            window->update_layout();
        }
    }
}

void frame_chat::SelectContentTab(int index) {
    if (index < 0 || index > 6 || !tab_content_) return;
    if (index <= 2) tab_content_->SelectItem(index);
    if (index == 2) show_file_records();
    if (index >= 3) select_web_tab(index);
}

void frame_chat::UpdateHeader() {
    SetHeadImage(chat_type_ == e_d2d_chat ? get_device_icon(40) : get_session_icon(session_info_));
    const std::wstring name = get_info_name(session_info_);
    if (btn_caption_) btn_caption_->SetText(name.c_str());
    if (glb::itribe_info* tribe = tribe_of(session_info_)) {
        if (tribe->tribe_type == 0)
            SetGroupTypeText(L"");
        else if (tribe->tribe_type >= 1 && tribe->tribe_type <= 3)
            SetGroupTypeText(get_ent_name(static_cast<int32_t>(tribe->enter_id)));
    } else if (edit_sign_) {
        const std::wstring sign = get_info_sign(session_info_);
        edit_sign_->SetText(sign.c_str());
        edit_sign_->SetToolTip(sign.c_str());
    }
    window_chat_main* window = GetChatWindow();
    if (window && window->GetHWND() && (window->frames().empty() || window->current_frame().get() == this))
        window_platform::set_title(*window, name);
}

std::wstring frame_chat::GetStatusIconImage() const {
    const std::wstring session = GetSessionId();
    if (chat_type_ != e_single_chat || session == get_my_id()) return {};
    const std::wstring icon = get_status_icon(session, 0);
    return icon.empty() ? std::wstring() : L"file='" + icon + L"' dest='28,25,39,39'";
}

void frame_chat::SetHeadImage(const std::wstring& path) {
    const bool offline = chat_type_ == e_single_chat && !is_user_status_visible(GetSessionId());
    if (btn_head_) {
        btn_head_->SetBkImage(
            (L"file='" + picture_file(path) + L"' zoomalg='bilinear'" + (offline ? L" gray='true'" : L""))
                .c_str());
        btn_head_->SetForeImage(GetStatusIconImage());
    }
    window_chat_main* window = GetChatWindow();
    if (window && (window->frames().empty() || window->current_frame().get() == this))
        window->set_window_icon(path);
}

void frame_chat::SetGroupTypeText(const std::wstring& text) {
    glb::itribe_info* tribe = tribe_of(session_info_);
    if (!tribe || !edit_sign_) return;
    std::wstring shown;
    switch (tribe->tribe_type) {
        case 0:
            shown = frame_text(L"group_type_normal");
            break;
        case 1:
        case 2:
        case 3: {
            static const wchar_t* const keys[] = {L"group_type_inner", L"group_type_all",
                                                  L"group_type_depart"};
            shown = frame_text(keys[tribe->tribe_type - 1]);
            if (const size_t at = shown.find(L"%s"); at != std::wstring::npos) shown.replace(at, 2, text);
            break;
        }
        default:
            return;
    }
    edit_sign_->SetText(shown.c_str());
    edit_sign_->SetToolTip(shown.c_str());
    edit_sign_->SetMouseEnabled(false);
    edit_sign_->SetTextColor(0xff999999);
}

void frame_chat::DoClearBadge(bool force) {
    window_chat_main* window = window_chat_main::existing();
    if (!force && !(window && window->is_foreground())) {
        QEL_LOG_DEBUG(L"qel::talkpane::frame_chat::DoClearBadge is not active!");
        return;
    }
    if (!badge_pending_) return;
    uint32_t session_type = 0;
    if (chat_type_ == e_single_chat || chat_type_ == e_d2d_chat) {
        session_type = 1;
    } else if (chat_type_ == e_tribe_chat) {
        session_type = 2;
    } else {
        QEL_LOG_ERROR(L"DoNotifyServerOpenChat failed. chat_type is unknown. chat_type=%d", chat_type_);
        return;
    }
    badge_pending_ = false;
    auto* sessions = kx::query_module_as<pub::IPubSession>(services().host, kx::module_ids::svcbridge);
    if (!sessions) {
        QEL_LOG_ERROR(L"qel::talkpane::frame_chat::DoClearBadge query_interface_ex IPubSession failed!");
        return;
    }
    sessions->RecentSessionMaintain(number(GetSessionId()), session_type, clear_badge_option);
    sessions->release();
}

void frame_chat::FocusInput() {
    if (input_ && input_->IsVisible() && !(edit_caption_ && edit_caption_->IsFocused())) input_->SetFocus();
}

bool frame_chat::is_input_blank() const {
    if (!input_) return true;
    if (input_->GetObjectCount() > 0) return false;
    const std::wstring text = input_->GetText().GetData();
    return text.find_first_not_of(L" \t\r\n\u3000") == std::wstring::npos;
}

void frame_chat::SetInputText(const std::wstring& text) {
    if (input_) input_->SetText(text.c_str());
}

void frame_chat::close_conversation() {
    if (window_chat_main* window = GetChatWindow()) window->remove_frame(this);
}

void frame_chat::close_window() {
    window_chat_main* window = GetChatWindow();
    if (!window) return;
    if (window->frames().size() <= 1) {
        window->remove_frame(this);
        return;
    }
    const int answer = UiLib::MessageCheckBox::Show(
        window->GetHWND(), frame_text(L"close_chat_msg_content").c_str(),
        frame_text(L"close_chat_msg_caption").c_str(), frame_text(L"close_chat_msg_checkbox").c_str(),
        frame_text(L"close_chat_msg_total").c_str(), frame_text(L"close_chat_msg_current").c_str(),
        UiLib::MessageBoxW::MBI_WARNING);
    if (!IsOpen()) return;
    if (answer == UiLib::MessageCheckBox::MCR_FIRST)
        window->close_all();
    else if (answer == UiLib::MessageCheckBox::MCR_SECOND)
        window->remove_frame(this);
}

void frame_chat::OnClick(UiLib::TNotifyUI& msg) {
    UiLib::CControlUI* sender = msg.pSender;
    const std::wstring name = sender->GetName().GetData();
    window_chat_main* window = GetChatWindow();
    if (name == L"btnSysMin" || name == L"btnSysMax" || name == L"btnSysRestore") {
        if (window) window->OnClick(msg);
    } else if (name == L"btnSysClose" || name == L"btnClose") {
        const bool whole = name == L"btnSysClose";
        if (window)
            window->post_to_window([frame = weak_from_window(), whole](window_chat_main&) {
                if (auto held = frame.lock()) whole ? held->close_window() : held->close_conversation();
            });
    } else if (name == L"btnSend") {
        DoSendMessage();
    } else if (name == L"btnSendMenu") {
        ShowSendMenu();
    } else if (name == L"btnSysHome") {
        UiLib::EventCenter::GetInstance().PostEvent(kx::ui_events::EVT_SHOW_MAIN_WINDOW, 0, 0, nullptr);
    } else if (sender == btn_caption_ || sender == btn_head_) {
        ShowInfoCard();
    } else if (auto* tip = dynamic_cast<CChatMessageTipUI*>(sender)) {
        ShowMentionedMessage(tip);
    } else if (name == L"screen_capture") {
        // The capture is started by the input toolbar's part.
    } else if (name == L"btn_right_hide" || name == L"btn_right_show") {
        ShowRightPanel(name == L"btn_right_show");
    } else if (name == L"btnEdit") {
        if (btn_caption_) btn_caption_->SetVisible(false);
        if (edit_caption_) {
            edit_caption_->SetVisible(true);
            edit_caption_->SetText(btn_caption_ ? btn_caption_->GetText().GetData() : L"");
            edit_caption_->SetSelAll();
            edit_caption_->SetFocus();
        }
        if (btn_edit_) btn_edit_->SetVisible(false);
    } else if (name == L"btnClearEdit") {
        if (edit_caption_) {
            edit_caption_->SetText(L"");
            edit_caption_->SetFocus();
        }
    }
}

std::weak_ptr<frame_chat> frame_chat::weak_from_window() {
    if (window_chat_main* window = GetChatWindow())
        for (const auto& frame : window->frames())
            if (frame.get() == this) return frame;
    return {};
}

void frame_chat::ShowMentionedMessage(CChatMessageTipUI* tip) {
    if (tip->msg_id().empty()) return;
    const std::wstring msg_id = tip->msg_id();
    const int64_t msg_time = tip->msg_time();
    tip->Close();
    if (!bubble_ || bubble_->ScrollToMsg(msg_id)) return;
    const uint32_t request =
        services().im ? services().im->GetMessageRecord(number(bubble_->session_id()),
                                                        bubble_->chat_type() == e_tribe_chat ? 2 : 1,
                                                        static_cast<uint64_t>(msg_time), 20, false, true, false, true)
                      : 0;
    bubble_->StartAroundLoad(msg_id, request);
}

void frame_chat::ShowInfoCard() {
    auto* cards =
        kx::query_module_as<popkit::dlg_info_card_interface>(services().host, kx::module_ids::popkit);
    if (!cards) return;
    if (chat_type_ == e_single_chat || chat_type_ == e_d2d_chat)
        cards->show_user_card(GetSessionId().c_str(), 0);
    else if (chat_type_ == e_tribe_chat)
        cards->show_group_card(GetSessionId().c_str(), 0);
    cards->release();
}

void frame_chat::OnTabSelect(UiLib::TNotifyUI& msg) {
    if (tab_content_ && msg.pSender == tab_content_) content_tab_selected(static_cast<int>(msg.wParam));
}

void frame_chat::OnSelectChanged(UiLib::TNotifyUI& msg) {
    OnComposerSelectChanged(msg);
}

void frame_chat::OnTextChanged(UiLib::TNotifyUI& msg) {
    if (msg.pSender == input_) OnComposerTextChanged();
    if (msg.pSender == edit_caption_ && btn_clear_edit_)
        btn_clear_edit_->SetVisible(edit_caption_->GetTextLength() > 0);
}

void frame_chat::OnVisible(UiLib::TNotifyUI& msg) {
    if (msg.pSender == input_) FocusInput();
}

void frame_chat::OnKillFocus(UiLib::TNotifyUI& msg) {
    if (msg.pSender == edit_caption_) CommitCaptionEdit(true);
}

void frame_chat::OnWindowInit(UiLib::TNotifyUI&) {
    if (bubble_) bubble_->EndDown();
}

bool frame_chat::OnCaptionHover(void* param) {
    auto* event = static_cast<UiLib::TEventUI*>(param);
    if (!btn_edit_) return true;
    if (event->Type == UiLib::UIEVENT_MOUSEENTER) {
        btn_edit_->SetVisible(true);
    } else {
        UiLib::RECT rc = btn_edit_->GetPos();
        rc.left -= 4;
        const UiLib::POINT pt = event->ptMouse;
        if (!(pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom))
            btn_edit_->SetVisible(false);
    }
    return true;
}

void frame_chat::CommitCaptionEdit(bool force) {
    glb::itribe_info* tribe = tribe_of(session_info_);
    if (!tribe || !(tribe->tribe_type == 0 || tribe->tribe_type == 1) || !edit_caption_) return;
    if (!edit_caption_->IsFocused() && !force) return;
    std::wstring text = edit_caption_->GetText().GetData();
    edit_caption_->SetText(L"");
    const size_t first = text.find_first_not_of(L" \t\r\n\u3000");
    const size_t last = text.find_last_not_of(L" \t\r\n\u3000");
    text = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
    if (!text.empty() && btn_caption_ && text != btn_caption_->GetText().GetData() && services().group)
        services().group->EditGroupName(number(GetSessionId()), text);
    if (btn_caption_) btn_caption_->SetVisible(true);
    edit_caption_->SetVisible(false);
}

bool frame_chat::OnContentSize(void*) {
    window_chat_main* window = GetChatWindow();
    const bool maximized = window && window->is_maximized();
    if (btn_sys_max_) btn_sys_max_->SetVisible(!maximized);
    if (btn_sys_restore_) btn_sys_restore_->SetVisible(maximized);
    if (layout_input_ && tab_content_)
        layout_input_->SetMaxHeight(tab_content_->GetPos().bottom - tab_content_->GetPos().top - 120);
    return true;
}

bool frame_chat::OnMessageAreaSize(void*) {
    return true;
}

void frame_chat::UpdateSideToggle() {}

UiLib::LRESULT frame_chat::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM, UiLib::LPARAM, bool&) {
    window_chat_main* window = GetChatWindow();
    if (!window || window->current_frame().get() != this) return 0;
    if (uMsg == UiLib::WM_SETFOCUS || uMsg == window_platform::WM_ACTIVATE) {
        FocusInput();
    } else if (uMsg == UiLib::WM_SIZE) {
        OnContentSize(nullptr);
    } else if (uMsg == UiLib::WM_MOUSEMOVE || uMsg == UiLib::WM_MOUSELEAVE) {
        UpdateSideToggle();
    }
    return 0;
}

}  // namespace qel::talkpane
