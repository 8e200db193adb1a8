/*
 * Sends messages again from the view and keeps a receipt's button in step with the fate of its
 * reply. on_script_sign shows the receipt as signed, notes the reply's id in m_pendingSigns and
 * sends it. The send events then find the receipt through that id: success stores the IsSign flag,
 * failure brings the confirm button back. RegisterSignEvents has to run before a reply is sent, or
 * neither result is noticed.
 */
#include <uilib/language.h>

#include "interface/log_interface.h"
#include "interface/pub/iim_im.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/sign_item.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"

// Messages the user sends again from the view: a receipt's confirmation, a failed message, a
// bubble rebuilt from the cache.
namespace UiLib::RichUI {

namespace {

namespace local = qel::talkpane::events;
namespace spm = qel::talkpane::session_pack_manager;

}  // namespace

void CBubbleChatCtl::RegisterSignEvents() {
    m_signHandlers = {
        {local::EVT_CHAT_SEND_SUCCEEDED, [this](EventArgs& args) { OnSignReplySent(args); }},
        {local::EVT_CHAT_SEND_FAILED, [this](EventArgs& args) { OnSignReplyFailed(args); }},
        {local::EVT_CHAT_SEND_FAILED_30409, [this](EventArgs& args) { OnSignReplyFailed(args); }},
    };
    // The event center gets the address of each stored handler, and RemoveSignEvents passes the
    // same addresses to take them out. m_signHandlers must therefore not be changed in between,
    // and since the handlers capture this, they have to be removed before the view goes away.
    for (auto& [id, handler] : m_signHandlers) qel::talkpane::get_event_center().RegisterEvent(id, &handler);
}

void CBubbleChatCtl::RemoveSignEvents() {
    for (auto& [id, handler] : m_signHandlers) qel::talkpane::get_event_center().RemoveEvent(id, &handler);
}

void CBubbleChatCtl::on_script_sign(const std::wstring& msg_id) {
    auto* im = qel::talkpane::services().im;
    const auto message = im ? im->GetMessageById(msg_id) : nullptr;
    if (!message) return;
    auto reply = std::dynamic_pointer_cast<qel::talkpane::packet_sign>(spm::ContentToPacket(message));
    if (!reply) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::on_script_sign signPacket is null!");
        return;
    }
    reply->SignState = 1;
    reply->PacketType = qel::talkpane::packet_type_sign;
    reply->SenderId = qel::talkpane::get_my_id();
    // The reply starts as a packet made from the receipt's own content, so it needs a fresh id to
    // be told apart from the receipt.
    reply->renew_msg_id();
    auto outgoing = std::make_shared<qel::talkpane::packet_sign>();
    outgoing->copy_sign_from(reply.get());
    outgoing->SessionId = m_strSessionId;
    const auto item = spm::create_message_item(outgoing);
    if (!item) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"on_script_sign messageItem is null!");
        return;
    }
    // The button shows the receipt signed once the reply goes to the send; it counts as signed
    // only once the service took the reply.
    if (auto* receipt = dynamic_cast<CSignItem*>(FindMsgItem(*this, msg_id))) receipt->ShowSigned();
    // Maps the reply's id to the receipt's id. It is stored before the send starts, so that even a
    // quick result finds its entry.
    m_pendingSigns[outgoing->MsgId] = msg_id;
    spm::send_message_async(m_nChatType, outgoing, item);
    // The shown reply is the sent message: its send result reaches its bubble.
    reply->MsgId = outgoing->MsgId;
    reply->MsgTime = im->GetNowTimeMicroseconds();
    if (!m_bTimeEveryMessage) InsertMessage(reply, true, true, false, true, true);
}

void CBubbleChatCtl::OnSignReplySent(EventArgs& args) {
    // A success event carries the packet in spParam2, a failure event in spParam1. Events for
    // messages that are not pending replies end at the lookup below.
    const auto packet = qel::talkpane::packet_of(args.spParam2);
    const auto pending = packet ? m_pendingSigns.find(packet->MsgId) : m_pendingSigns.end();
    if (pending == m_pendingSigns.end()) return;
    // Copied rather than referenced, because the erase on the next line destroys the stored
    // string.
    const std::wstring receipt = pending->second;
    m_pendingSigns.erase(pending);
    auto* im = qel::talkpane::services().im;
    if (!im) return;
    std::string extend = im->GetExtendDataById(receipt);
    bool found = true;
    qel::talkpane::data_manager::json_set_bool(extend, L"IsSign", found);
    if (!found) im->UpdateExtendDataAsync(receipt, extend);
}

void CBubbleChatCtl::OnSignReplyFailed(EventArgs& args) {
    const auto packet = qel::talkpane::packet_of(args.spParam1);
    const auto pending = packet ? m_pendingSigns.find(packet->MsgId) : m_pendingSigns.end();
    if (pending == m_pendingSigns.end()) return;
    auto* item = dynamic_cast<CSignItem*>(FindMsgItem(*this, pending->second));
    // The entry goes away even if the receipt is no longer in the view, so a finished reply leaves
    // nothing behind in the map.
    m_pendingSigns.erase(pending);
    if (!item || !item->FindConfirmButton()) return;
    item->AddConfirmButton(GetViewMode(),
                           CLanguageUI::GetString(L"frame_chat", L"chat_content_confirmsign").GetData());
    // View mode 4 gets the button back but does not have it enabled here.
    if (GetViewMode() != 4) item->FindConfirmButton()->SetEnabled(true);
    item->Invalidate();
}

void CBubbleChatCtl::ResendMessage(const std::wstring& msg_id) {
    const qel::talkpane::packet_ptr packet = qel::talkpane::data_manager::find_packet(msg_id);
    if (!packet) return;
    spm::ResendMessage(msg_id, packet, m_nChatType);
    // The old bubble is removed before the packet is inserted again; otherwise the message would
    // show twice.
    RemoveMsgItem(*this, msg_id);
    InsertMessage(packet, true, true, false, true, true);
}

void CBubbleChatCtl::on_reload_msg(const std::wstring& msg_id, bool own, bool history) {
    const qel::talkpane::packet_ptr packet = qel::talkpane::data_manager::find_packet(msg_id);
    if (!packet) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO, L"CBubbleChatCtl::on_reload_msg query msgid=%ls failed!",
                msg_id.c_str());
        return;
    }
    InsertMessage(packet, own, true, history, true, true);
}

}  // namespace UiLib::RichUI
