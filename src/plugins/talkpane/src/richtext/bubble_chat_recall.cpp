/*
 * Replaces a recalled message's bubble with a line of text, sends the user's own recall requests
 * and shows the bar for a message that was not inserted. A request passes through do_revoke_msg,
 * which checks the time limit and hands over to the send pipeline without touching the bubble. The
 * bubble changes in InsertRevokeMsg, which OnRevokeMessage reaches with a notice packet built for
 * the user's own recall. Both the recall line and the bar take the sender's name from SenderName.
 */
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>

#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/picview_interface.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/data_manager.h"
#include "talkpane/plugin_services.h"
#include "talkpane/send_pipeline.h"
#include "interface/ipemo_op.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_platform.h"

// Recalls shown in place of their bubble, and the announcement of a message the frame does not
// insert while an older part of the conversation is read.
namespace UiLib::RichUI {

namespace {

constexpr int32_t kSingleSession = 1;
constexpr int32_t kTribeSession = 2;

// An open picture viewer lets go of the recalled message's pictures.
void TellViewer(const std::wstring& msg_id) {
    if (auto viewer = qel::talkpane::ask_module<qel::picview::picview_interface>(qel::kx::module_ids::picview))
        viewer->update_image(msg_id.c_str());
}

}  // namespace

// In a tribe the member name wins; if that lookup fails or gives an empty name, the general
// session name for the sender is used, as it is outside a tribe.
std::wstring CBubbleChatCtl::SenderName(const std::wstring& sender_id, bool tribe) const {
    std::wstring name;
    if (tribe && qel::talkpane::get_tribe_member_name(m_strSessionId, sender_id, name) && !name.empty()) return name;
    return qel::talkpane::get_session_name(0, sender_id);
}

// Works whether or not the message has a bubble in the view: the line is added in either case, and
// the result is that of AddRevokeMsg. A null packet gives false and changes nothing.
bool CBubbleChatCtl::InsertRevokeMsg(bool own, bool history, const qel::talkpane::packet_ptr& packet) {
    if (!packet) return false;
    std::wstring text = bubble_texts::view_text(L"me_revoke_message");
    if (!own)
        text = bubble_texts::filled(bubble_texts::view_section, L"other_revoke_message",
                                    SenderName(packet->SenderId, m_nChatType == kTribeChat));
    // The user recalled it from this view's menu: the window comes to the front to show the line.
    if (!m_menu.msg_id.empty() && packet->MsgId == m_menu.msg_id) BringWindowToFront();
    auto record = std::make_shared<qel::talkpane::CChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    // The index has to be read before the row is removed, because it tells AddRevokeMsg where the
    // bubble stood. It is negative when the view holds no such bubble.
    const int index = FindMsgIndex(*this, packet->MsgId);
    if (index >= 0) Remove(GetItemAt(index));
    // A bar that announces this very message would point to something that is gone, so it is
    // hidden too; a bar for another message stays.
    if (m_pNewMsgTip && m_pNewMsgTip->MsgId() == packet->MsgId) HideNewMsgTip();
    TellViewer(packet->MsgId);
    return AddRevokeMsg(record, text, std::wstring(), history, own, index);
}

void CBubbleChatCtl::BringWindowToFront() {
    CPaintManagerUI* manager = GetManager();
    if (CWindowWnd* window = manager ? CWindowWnd::FromHandle(manager->GetPaintWindow()) : nullptr)
        qel::talkpane::window_platform::bring_to_front(*window);
}

void CBubbleChatCtl::OnRevokeMessage(const std::wstring& msg_id, const std::wstring& session_id) {
    if (msg_id.empty()) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::OnRevokeMessage msgId is null!");
        return;
    }
    if (session_id.empty()) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::OnRevokeMessage sSessionId is null!");
        return;
    }
    // The notice carries just the ids that InsertRevokeMsg and its record need, with the current
    // user as sender. Both ids were checked above, since an empty message id could not be matched
    // to a bubble.
    auto notice = std::make_shared<qel::talkpane::packet_base>(qel::talkpane::packet_type_revoke);
    notice->MsgId = msg_id;
    notice->SenderId = qel::talkpane::get_my_id();
    notice->SessionId = session_id;
    InsertRevokeMsg(true, m_bTimeEveryMessage, notice);
}

void CBubbleChatCtl::ShowSessionListUpdate(const std::wstring& summary, const qel::talkpane::packet_ptr& packet) {
    if (!packet) return;
    // Cleared before the session type is checked, so the view no longer counts as showing the
    // newest message even when the type is unknown and no bar appears.
    m_bNewestReached = false;
    if (packet->SessionType != kSingleSession && packet->SessionType != kTribeSession) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::ShowSessionListUpdate unknown sessionType=%d!",
                packet->SessionType);
        return;
    }
    const std::wstring name = SenderName(packet->SenderId, packet->SessionType == kTribeSession);
    const std::wstring avatar = qel::talkpane::picture_file(qel::talkpane::get_user_icon(packet->SenderId));
    ShowNewMsgTip(packet->MsgId, avatar, name + L":", summary);
}

// A message that can't be found counts as expired. The age is measured against the server's time,
// not the local clock, and a message exactly at the limit can still be recalled.
bool CBubbleChatCtl::IsRevokeExpired(const std::wstring& msg_id) {
    const qel::talkpane::packet_ptr packet = qel::talkpane::data_manager::find_packet(msg_id);
    if (!packet) return true;
    const int64_t elapsed = static_cast<int64_t>(qel::talkpane::get_server_time()) - packet->MsgTime;
    return elapsed > kRevokeLimitMicroseconds;
}

void CBubbleChatCtl::do_revoke_msg(const std::wstring& msg_id) {
    HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
    auto* data = qel::talkpane::services().global_data;
    qel::glb::icfg_mgr* settings = data && data->cfg_mgr ? data->cfg_mgr.get() : nullptr;
    bool first = false;
    if (settings) {
        settings->lock();
        qel::kx::interface_lock guard(settings);
        // The flag is copied out so that the guard's scope closes before the message box opens;
        // the settings are locked again afterwards to store the change. Since first can only be
        // true when settings is set, the second block needs no null check.
        first = settings->first_revoke_msg != 0;
    }
    if (first) {
        MessageBoxW::Show(owner, bubble_texts::view_text(L"first_revoke_msg_tips").c_str(), L"",
                          MessageBoxW::MBB_OK, MessageBoxW::MBI_WARNING);
        settings->lock();
        qel::kx::interface_lock guard(settings);
        settings->first_revoke_msg = 0;
        settings->save_all();
    }
    // The packet and the time limit are read after the first-time notice has returned, so the time
    // spent on that notice counts towards the limit.
    const qel::talkpane::packet_ptr packet = qel::talkpane::data_manager::find_packet(msg_id);
    if (!packet) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO, L"CBubbleChatCtl::do_revoke_msg(const CString& msgid) query msgid=%ls",
                msg_id.c_str());
        return;
    }
    if (IsRevokeExpired(msg_id)) {
        MessageBoxW::Show(owner, bubble_texts::view_text(L"revoke_time_limit").c_str(), L"", MessageBoxW::MBB_OK,
                          MessageBoxW::MBI_STOP);
        return;
    }
    qel::talkpane::session_pack_manager::revoke_message(msg_id, m_nChatType, m_strSessionId, packet->MsgTime);
}

}  // namespace UiLib::RichUI
