#include <cstdio>
#include <uilib/container.h>
#include <uilib/language.h>

#include "interface/log_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/notices.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/pipeline_targets.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

constexpr size_t mention_limit = 64;

// A size with two decimals and its unit.
std::wstring size_text(int64_t bytes) {
    static const wchar_t* const units[] = {L"B", L"KB", L"MB", L"GB"};
    double value = static_cast<double>(bytes < 0 ? 0 : bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f%ls", value, units[unit]);
    return text;
}

// The language text with its "%s" replaced in order.
std::wstring format_texts(std::wstring format, std::initializer_list<std::wstring> arguments) {
    size_t from = 0;
    for (const auto& argument : arguments) {
        const size_t at = format.find(L"%s", from);
        if (at == std::wstring::npos) break;
        format.replace(at, 2, argument);
        from = at + argument.size();
    }
    return format;
}

bool window_active() {
    window_chat_main* window = window_chat_main::existing();
    return window && window->is_foreground();
}

// A mention's text: at most 64 characters, then "...".
std::wstring cut_mention_text(const std::wstring& text) {
    return text.size() > mention_limit ? text.substr(0, mention_limit) + L"..." : text;
}

}  // namespace

void frame_chat::ShowMentionTip(const std::wstring& text, const std::wstring& msg_id, int64_t msg_time,
                                const std::wstring& sender_id) {
    std::wstring shown = text;
    // Placeholders of user ids are converted by the common data when it answers.
    if (auto* data = services().global_data; data && data->common_data_mgr) {
        kx::istr* converted = nullptr;
        if (data->common_data_mgr->ConvertLastMsgUid(chat_type_, GetSessionId().c_str(), text.c_str(),
                                                     &converted) &&
            converted && converted->c_str())
            shown = converted->c_str();
        if (converted) converted->release();
    }
    if (CChatMessageTipUI* tip = AddNoticeTip())
        tip->ShowMention(cut_mention_text(shown), msg_id, msg_time, get_user_icon(sender_id));
}

bool frame_chat::OnPacket(bool history, const std::shared_ptr<packet_base>& packet) {
    if (!packet) return false;
    QEL_LOG_DEBUG(L"OnPacket. session: %ls, type: %ls, sender: %ls, msgid: %ls, is_sync: %d, msgtype: %d",
                  packet->SessionId.c_str(), session_type_name(chat_type_).c_str(), packet->SenderId.c_str(),
                  packet->MsgId.c_str(), packet->IsSync ? 1 : 0, packet->PacketType);
    const std::wstring session = GetSessionId();
    if (packet->SessionId != session)
        QEL_LOG_ERROR(L"frame_chat::OnPacket. ptrPacket->SessionId[%ls] != GetSessionId()[%ls]",
                      packet->SessionId.c_str(), session.c_str());
    if (!packet->IsSync) {
        switch (packet->PacketType) {
            case packet_type_message:
            case 2:
            case packet_type_sign: {
                const auto* message = dynamic_cast<const packet_message*>(packet.get());
                if (message && message->AtMe && !history) {
                    const notice_text notice = render_notice(packet);
                    ShowMentionTip(notice.text, packet->MsgId, packet->MsgTime, packet->SenderId);
                }
                break;
            }
            case packet_type_online_file:
                return OnOnlineFile(std::dynamic_pointer_cast<packet_online_file>(packet));
            case packet_type_offline_file:
                return OnOfflineFile(std::dynamic_pointer_cast<packet_base_offline>(packet));
            case packet_type_group_send_file:
                return OnGroupFile(std::dynamic_pointer_cast<packet_base_offline>(packet));
            default:
                break;
        }
    }
    if (!bubble_ || !bubble_->newest_reached()) return true;
    return insertMessage(packet->SenderId == get_my_id(), true, packet);
}

bool frame_chat::insertMessage(bool own, bool second, const std::shared_ptr<packet_base>& packet) {
    if (!packet) return false;
    if (bubble_ && bubble_->InsertMessage(packet, own, second, false, window_active(), true)) return true;
    QEL_LOG_ERROR(L"insertMessage failed. msgId=%ls, msgType=%d, sender=%ls, msgTime=%lld",
                  packet->MsgId.c_str(), packet->PacketType, packet->SenderId.c_str(),
                  static_cast<long long>(packet->MsgTime));
    return false;
}

bool frame_chat::InsertTipsMessage(const std::wstring& text, int kind,
                                   const std::shared_ptr<packet_base>& packet) {
    if (!packet) return false;
    // Tips may carry file and peer names: the log gives the text's length only.
    QEL_LOG_DEBUG(L"frame_chat::InsertTipsMessage strContent=%zu, type=%d", text.size(), kind);
    return bubble_ && bubble_->InsertNoticeMsg(packet, text, kind, false, true);
}

bool frame_chat::InsertTips(const std::wstring& text, int kind) {
    return InsertTipsMessage(text, kind, std::make_shared<packet_base>(packet_type_message));
}

CChatMessageTipUI* frame_chat::GetStatusTip() {
    if (!status_tip_ && message_area_) {
        status_tip_ = new CChatMessageTipUI(0);
        message_area_->Add(status_tip_);
    }
    return status_tip_;
}

CChatMessageTipUI* frame_chat::AddNoticeTip() {
    if (!message_area_) return nullptr;
    auto* tip = new CChatMessageTipUI(1);
    message_area_->Add(tip);
    message_area_->Invalidate();
    return tip;
}

bool frame_chat::OnOnlineFile(const std::shared_ptr<packet_online_file>& packet) {
    if (!packet) return false;
    window_chat_main* window = GetChatWindow();
    auto send = [&](UiLib::UINT id) {
        if (window) window->SendEvent(id, 0, 0, packet.get());
        return true;
    };
    switch (packet->OnlineState) {
        case 102:
            return send(window_events::EVT_WND_ONLINE_FILE_SEND_CANCELLED);
        case 104:
            return send(window_events::EVT_WND_ONLINE_FILE_ACCEPTED);
        case 105:
            return send(window_events::EVT_WND_ONLINE_FILE_RECV_CANCELLED);
        default:
            // Offers and the transfer states go to the expand panel's list (file transfer).
            return OnFileOffer(packet);
    }
}

bool frame_chat::OnOfflineFile(const std::shared_ptr<packet_base_offline>& packet) {
    if (!packet) return false;
    if ((packet->FileState == 2 || packet->FileState == 3) && (packet->IsSelfSync || packet->IsSync))
        return bubble_ && bubble_->InsertMessage(packet, !packet->IsRecv, true, false, window_active(), true);
    if (packet->FileState == 4) {
        const std::wstring format =
            UiLib::CLanguageUI::GetString(L"message_cef_ctrl", L"he_offline_recv_success").GetData();
        return InsertTipsMessage(format_texts(format, {packet->FileName, size_text(packet->FileSize)}), 1,
                                 packet);
    }
    return OnFileOffer(packet);
}

bool frame_chat::OnGroupFile(const std::shared_ptr<packet_base_offline>& packet) {
    if (!packet) return false;
    if ((packet->FileState == 2 || packet->FileState == 3) && (packet->IsSelfSync || packet->IsSync))
        return bubble_ && bubble_->InsertMessage(packet, !packet->IsRecv, true, false, window_active(), true);
    if (packet->FileState == 2 || packet->FileState == 3)
        QEL_LOG_DEBUG(L"frame_chat::OnGroupFile: group[%ls], file[%ls]", GetSessionId().c_str(),
                      packet->FileName.c_str());
    if (packet->FileState == 4) {
        if (packet->SenderId != get_my_id()) return true;
        std::wstring sender = get_session_name(0, packet->SenderId);
        const std::wstring format =
            UiLib::CLanguageUI::GetString(L"message_cef_ctrl", L"group_offline_file_recv_success").GetData();
        return InsertTipsMessage(
            format_texts(format, {sender, packet->FileName, size_text(packet->FileSize)}), 1, packet);
    }
    return OnFileOffer(packet);
}

bool frame_chat::IsExistFileId(UiLib::LPCTSTR file_id) {
    if (!file_id || !*file_id) {
        QEL_LOG_ERROR(L"frame_chat::IsExistFileId(LPCTSTR fileId) fileId is null or empty!");
        return false;
    }
    // The transfer list is the expand panel's.
    auto list =
        expand_panel_ ? expand_panel_->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, false) : nullptr;
    return list && list->IsExistFileId(file_id);
}

void frame_chat::OnTimer(UiLib::TNotifyUI& msg) {
    if (auto* tip = dynamic_cast<CChatMessageTipUI*>(msg.pSender)) {
        if (msg.wParam != tip->check_timer() || tip->msg_id().empty() || !bubble_) return;
        window_chat_main* window = GetChatWindow();
        if (window && window->is_foreground() && window->current_frame().get() == this &&
            bubble_->IsMsgInView(tip->msg_id()))
            tip->Close();
    } else if (msg.pSender == lbl_empty_tips_ && msg.wParam == 10000) {
        if (IVirtualWindow::GetPaintManager())
            IVirtualWindow::GetPaintManager()->KillTimer(lbl_empty_tips_, 10000);
        lbl_empty_tips_->SetVisible(false);
    }
}

void frame_chat::OnScroll(UiLib::TNotifyUI&) {
    if (bubble_ && bubble_->GetScrollPos().cy == bubble_->GetScrollRange().cy && bubble_->newest_reached())
        bubble_->HideNewMsgTip();
}

void frame_chat::UpdateUserName(const std::wstring& user_id, const std::wstring& name) {
    if (!bubble_ || !session_matches(chat_type_, user_id, session_info_)) return;
    bubble_->UpdateUserName(user_id, name);
}

void frame_chat::load_cached_messages(bool remove_entry, bool stored_too) {
    if (!bubble_) return;
    bubble_->ResetToLatest();
    if (stored_too) {
        // Asked while the chat core still counts the waiting packets, which make up the rest of
        // the first page.
        bubble_->RequestHistoryPage(true, true);
    } else {
        // The stored messages come when the reader asks for them.
        bubble_->ShowCheckMoreLoading(true, false, true);
    }
    auto& chats = chat_msg_manager::instance();
    const std::wstring session = GetSessionId();
    std::shared_ptr<at_msg> mention = chats.get_at_msg(session, chat_type_);
    for (const auto& packet : chats.take_unread_packets(session, chat_type_, remove_entry))
        OnPacket(true, packet);
    bubble_->EndLoad();
    if (mention && mention->packet)
        ShowMentionTip(mention->text, mention->packet->MsgId, mention->packet->MsgTime,
                       mention->packet->SenderId);
}

}  // namespace qel::talkpane
