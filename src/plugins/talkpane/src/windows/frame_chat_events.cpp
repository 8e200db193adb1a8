#include <uilib/language.h>
#include <uilib/ole_object.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/event_router.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/notices.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

UiLib::UINT id_of(int32_t id) {
    return static_cast<UiLib::UINT>(id);
}

}  // namespace

void frame_chat::RegisterEvents() {
    on_ent_user_info_ = [this](UiLib::EventArgs& args) { OnEventNameRefresh(args); };
    on_contact_changed_ = on_ent_user_info_;
    on_send_failed_ = [this](UiLib::EventArgs& args) { OnEventSendFailed(args); };
    on_input_picture_ = [this](UiLib::EventArgs& args) { OnEventInputPicture(args); };
    on_group_info_changed_ = [this](UiLib::EventArgs& args) { OnEventGroupRefresh(args); };
    on_friend_removed_ = [this](UiLib::EventArgs& args) { OnEventRemoved(args); };
    on_group_removed_ = on_friend_removed_;
    on_show_packet_ = [this](UiLib::EventArgs& args) { OnEventShowPacket(args); };
    on_share_link_ = [this](UiLib::EventArgs& args) { OnEventShareLink(args); };
    on_view_tip_ = [this](UiLib::EventArgs& args) { OnEventViewTip(args); };
    on_view_load_ = [this](UiLib::EventArgs& args) { OnEventMsgInit(args); };
    on_image_retry_ = [this](UiLib::EventArgs& args) { OnEventImageRetry(args); };
    on_session_update_ = [this](UiLib::EventArgs& args) { OnEventSessionUpdate(args); };
    on_ent_info_ = [this](UiLib::EventArgs& args) { OnEventGetEntInfo(args); };
    on_unread_reset_ = [this](UiLib::EventArgs& args) { OnEventUnreadReset(args); };
    on_user_groups_ = on_group_info_changed_;
    for (const auto& [id, handler] : registrations()) get_event_center().RegisterEvent(id, &(this->*handler));
    if (window_chat_main* window = GetChatWindow())
        window->RegisterEvent(window_events::EVT_WND_SHOW_PACKET, &on_show_packet_);
}

void frame_chat::RemoveEvents() {
    for (const auto& [id, handler] : registrations()) get_event_center().RemoveEvent(id, &(this->*handler));
    if (window_chat_main* window = window_chat_main::existing())
        window->RemoveEvent(window_events::EVT_WND_SHOW_PACKET, &on_show_packet_);
}

const std::vector<std::pair<UiLib::UINT, UiLib::EventHandler frame_chat::*>>& frame_chat::registrations() {
    namespace ids = kx::events;
    static const std::vector<std::pair<UiLib::UINT, UiLib::EventHandler frame_chat::*>> table{
        {id_of(ids::EVT_GET_ENT_USER_INFO_RESULT), &frame_chat::on_ent_user_info_},
        {id_of(ids::EVT_CONTACT_INFO_CHANGED), &frame_chat::on_contact_changed_},
        {events::EVT_CHAT_SEND_FAILED, &frame_chat::on_send_failed_},
        {events::EVT_INPUT_PICTURE_READY, &frame_chat::on_input_picture_},
        {id_of(ids::EVT_GROUP_INFO_CHANGED), &frame_chat::on_group_info_changed_},
        {id_of(ids::EVT_FRIEND_REMOVED), &frame_chat::on_friend_removed_},
        {id_of(ids::EVT_GROUP_REMOVED), &frame_chat::on_group_removed_},
        {events::EVT_SHARE_LINK_TO_FRAME, &frame_chat::on_share_link_},
        {events::EVT_VIEW_SHOW_TIP, &frame_chat::on_view_tip_},
        {events::EVT_VIEW_LOAD_MESSAGES, &frame_chat::on_view_load_},
        {events::EVT_CHAT_IMAGE_RETRY, &frame_chat::on_image_retry_},
        {events::EVT_FRAME_SESSION_UPDATE, &frame_chat::on_session_update_},
        {id_of(ids::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS), &frame_chat::on_ent_info_},
        {id_of(ids::EVT_RECENT_SESSION_REMOVED), &frame_chat::on_unread_reset_},
        {id_of(ids::EVT_SESSION_CLEAR_ALL_BADGE), &frame_chat::on_unread_reset_},
        {id_of(ids::EVT_GET_USER_GROUPS_SUCCESS), &frame_chat::on_user_groups_},
    };
    return table;
}

void frame_chat::OnEventSendFailed(UiLib::EventArgs& args) {
    auto packet = std::static_pointer_cast<packet_base>(args.spParam1);
    if (!packet || static_cast<int32_t>(args.wParam) != chat_type_ || packet->SessionId != GetSessionId())
        return;
    packet->IsSendOk = false;
    auto* item =
        bubble_ ? dynamic_cast<UiLib::RichUI::CRichItemBase*>(UiLib::RichUI::FindMsgItem(*bubble_, packet->MsgId))
                : nullptr;
    if (item) {
        item->SetSendState(UiLib::RichUI::send_state_failed);
        item->Invalidate();
        if (auto* file = dynamic_cast<UiLib::RichUI::CFileRichItem*>(item)) {
            file->SetResultBadge(false);
            file->SetDescription(UiLib::CLanguageUI::GetString(L"frame_chat", L"chat_file_content_fail").GetData());
            return;
        }
    }
    const auto* text = reinterpret_cast<const wchar_t*>(args.lParam);
    InsertTips(text ? text : L"", 3);
}

void frame_chat::OnEventInputPicture(UiLib::EventArgs& args) {
    const auto* path = static_cast<const std::wstring*>(args.spParam1.get());
    if (!input_ || !path || args.spParam2.get() != static_cast<void*>(input_)) return;
    const int placeholder = static_cast<int>(static_cast<intptr_t>(args.wParam));
    long keep_start = 0;
    long keep_end = 0;
    input_->GetSel(keep_start, keep_end);
    for (long cp = 0; cp < input_->GetTextLength(); ++cp) {
        UiLib::REOBJECT object;
        if (!input_->GetObject(cp, object)) continue;
        auto* picture = dynamic_cast<UiLib::CImageOleObject*>(object.poleobj.get());
        if (!picture || picture->GetImageId() != placeholder) continue;
        input_->SetSel(cp, cp + 1);
        input_->ReplaceSel(L"", false);
        input_->InsertImage(*path, -1);
    }
    input_->SetSel(keep_start, keep_end);
}

void frame_chat::RefreshSessionRecord() {
    kx::interface_base* info = nullptr;
    get_session_info(chat_type_, GetSessionId(), &info);
    if (!info) return;
    SetSessionInfo(info);
    info->release();
    UpdateHeader();
    get_event_center().SendEvent(events::EVT_MERGER_ITEM_UPDATE, std::stoul(L"0" + GetSessionId()), 0,
                                 nullptr);
}

void frame_chat::OnEventNameRefresh(UiLib::EventArgs& args) {
    const bool contact = args.id == id_of(kx::events::EVT_CONTACT_INFO_CHANGED);
    const std::wstring user_id = std::to_wstring(contact ? args.wParam : static_cast<uint32_t>(args.lParam));
    if (auto* tribe = dynamic_cast<glb::itribe_info*>(session_info_); tribe && chat_type_ == e_tribe_chat) {
        const bool used = contact ? tribe->tribe_type == 0 : tribe->tribe_type >= 1 && tribe->tribe_type <= 3;
        const uint32_t member = static_cast<uint32_t>(std::stoul(L"0" + user_id));
        if (used && tribe->has_member(member))
            UpdateUserName(user_id, tribe->GetTribeMemberName(member, false));
    } else if (chat_type_ == e_single_chat && contact && user_id == GetSessionId()) {
        RefreshSessionRecord();
        if (bubble_) bubble_->UpdateUserName(user_id, get_info_name(session_info_));
    }
}

void frame_chat::OnEventGroupRefresh(UiLib::EventArgs& args) {
    if (chat_type_ != e_tribe_chat) return;
    if (args.id == id_of(kx::events::EVT_GROUP_INFO_CHANGED) &&
        std::to_wstring(args.wParam) != GetSessionId())
        return;
    RefreshSessionRecord();
}

void frame_chat::OnEventRemoved(UiLib::EventArgs& args) {
    const bool friend_removed = args.id == id_of(kx::events::EVT_FRIEND_REMOVED);
    const std::wstring id = std::to_wstring(args.wParam);
    const bool mine = friend_removed ? chat_type_ == e_single_chat && id == GetSessionId()
                                     : chat_type_ == e_tribe_chat && args.wParam != 0 && id == GetSessionId();
    if (!mine) return;
    if (window_chat_main* window = GetChatWindow())
        window->post_to_window([frame = weak_from_window()](window_chat_main& held_window) {
            if (auto held = frame.lock()) held_window.remove_frame(held.get());
        });
}

void frame_chat::OnEventShowPacket(UiLib::EventArgs& args) {
    auto packet = std::static_pointer_cast<packet_base>(args.spParam2);
    const auto* session = static_cast<const std::wstring*>(args.spParam1.get());
    if (chat_type_ != e_single_chat || !packet || !session || *session != GetSessionId()) return;
    insertMessage(packet->SenderId == get_my_id(), true, packet);
}

void frame_chat::OnEventShareLink(UiLib::EventArgs& args) {
    auto packet = std::static_pointer_cast<packet_base>(args.spParam1);
    if (static_cast<int32_t>(args.wParam) != chat_type_ || !packet || packet->SessionId != GetSessionId())
        return;
    insertMessage(true, true, packet);
}

void frame_chat::OnEventViewTip(UiLib::EventArgs& args) {
    const auto* text = static_cast<const std::wstring*>(args.spParam1.get());
    if (reinterpret_cast<void*>(args.wParam) != static_cast<void*>(bubble_) || !text) return;
    if (CChatMessageTipUI* tip = GetStatusTip()) tip->ShowText(*text, static_cast<int>(args.lParam));
}

void frame_chat::OnEventMsgInit(UiLib::EventArgs& args) {
    if (reinterpret_cast<void*>(args.wParam) != static_cast<void*>(bubble_)) return;
    QEL_LOG_INFO(L"frame_chat::OnEventMsgInit() sessionId=%ls, type=%d", GetSessionId().c_str(), chat_type_);
    load_cached_messages(false);
}

void frame_chat::OnEventImageRetry(UiLib::EventArgs& args) {
    const auto address = std::static_pointer_cast<std::wstring>(args.spParam1);
    if (reinterpret_cast<void*>(args.wParam) != static_cast<void*>(bubble_) || !address || address->empty())
        return;
    // The bubble holding the picture is built again from its cached packet, which fetches the
    // pictures without a local copy once more.
    for (int i = 0; i < bubble_->GetCount(); ++i) {
        auto* text = dynamic_cast<UiLib::RichUI::CTextItem*>(bubble_->GetItemAt(i));
        if (!text) continue;
        for (const auto& [position, piece] : text->Pieces()) {
            const auto* picture = dynamic_cast<const UiLib::RichUI::CImageOLEImpl*>(piece.get());
            if (!picture || picture->load_state() != UiLib::RichUI::picture_failed ||
                picture->source() != *address)
                continue;
            bubble_->on_reload_msg(text->m_sMsgId, text->m_bSelf, false);
            return;
        }
    }
}

void frame_chat::OnEventSessionUpdate(UiLib::EventArgs& args) {
    if (reinterpret_cast<frame_chat*>(args.wParam) != this || !bubble_) return;
    if (bubble_->GetScrollPos().cy >= bubble_->GetScrollRange().cy) {
        load_cached_messages(false);
    } else if (auto packet = std::static_pointer_cast<packet_base>(args.spParam1)) {
        std::wstring summary;
        bool mentions_me = false;
        bool placeholders = false;
        session_pack_manager::parse_notify_msg(packet, summary, mentions_me, placeholders);
        bubble_->ShowSessionListUpdate(summary, packet);
    }
}

void frame_chat::OnEventGetEntInfo(UiLib::EventArgs& args) {
    auto* tribe = dynamic_cast<glb::itribe_info*>(session_info_);
    if (!tribe || tribe->tribe_type < 1 || tribe->tribe_type > 3 || tribe->enter_id != args.wParam) return;
    if (!args.lpParam) {
        QEL_LOG_ERROR(L"frame_chat::OnEventGetEntInfo(): lpParam null");
        return;
    }
    SetGroupTypeText(get_ent_name(static_cast<int32_t>(args.wParam)));
}

void frame_chat::OnEventUnreadReset(UiLib::EventArgs&) {
    // The unread total is the top toolbar's.
}

}  // namespace qel::talkpane
