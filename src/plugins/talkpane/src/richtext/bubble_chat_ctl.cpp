/*
 * Turns chat packets into rows of a scrolling message view. InsertMessage records the packet and
 * its time, then picks the record and the Add method by packet type. The Add methods find the row
 * by message id or place a new one, fill it, and report new rows to OnItemInserted, which scrolls
 * to the end, leaves that for a later SetPos, or raises the new-message bar. The main entry points
 * refuse calls from outside the UI thread. Events registered at construction are removed again in
 * the destructor.
 */
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "framework_ui/ui_thread_only.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/bubble_texts.h"

#include <algorithm>
#include <uilib/event_center.h>

#include "interface/log_interface.h"
#include "notice_pictures/picture_downloads.h"
#include "talkpane/data_manager.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/event_router.h"
#include "talkpane/json_read.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/sign_item.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"

namespace UiLib::RichUI {

namespace {

namespace ev = qel::kx::events;
constexpr const wchar_t* kChatFace = L"微软雅黑";
// The notice kinds of the window-shake, recall and event-tip records; a recall carries no icon (a
// "done" check beside it would read as a receipt).
constexpr int kShakeNoticeKind = 1;
constexpr int kRecallNoticeKind = 0;
constexpr int kTipNoticeKind = 1;

// Ask this before a row is added: the new row enlarges the range, and a reader who was at the end
// would no longer seem to be there.
bool AtBottom(const CContainerUI& view) {
    return view.GetScrollPos().cy == view.GetScrollRange().cy;
}

}  // namespace

// Names the chat type for the log. The numbers have gaps: 1 and 7 have no name here and give
// "unknown".
const wchar_t* ChatTypeName(int32_t chat_type) {
    switch (chat_type) {
        case 0:
            return L"e_single_chat";
        case 2:
            return L"e_ent_chat";
        case 3:
            return L"e_tribe_chat";
        case 4:
            return L"e_d2d_chat";
        case 5:
            return L"e_sys_msg";
        case 6:
            return L"e_busi_notice";
        case 8:
            return L"e_chat_type_end";
        default:
            return L"unknown";
    }
}

CBubbleChatCtl::CBubbleChatCtl() : CBubbleChatCtl(kLiveView, 0) {}

CBubbleChatCtl::CBubbleChatCtl(int view_mode, int remote_record)
    : m_nRemoteRecord(remote_record),
      m_onExtendData([this](EventArgs& args) { OnEventExtendData(args); }),
      m_onMediaDownloaded([this](EventArgs& args) { OnMediaDownloaded(args); }),
      m_onDateChanged([this](EventArgs&) {
          if (RelabelSeparators(*this)) Invalidate();
      }) {
    SetViewMode(view_mode);
    // In view modes from 1 to kBundleView each message gets its time; the bundle view itself is
    // left out of the spacer below.
    m_bTimeEveryMessage = view_mode >= 1 && view_mode <= kBundleView;
    if (view_mode >= 1 && view_mode < kBundleView) AddTopSpacer();
    auto& centre = qel::talkpane::get_event_center();
    // The centres are given the addresses of the member handlers, so each registration here needs
    // its matching removal in the destructor.
    centre.RegisterEvent(static_cast<UINT>(ev::EVT_GET_EXTEND_DATA_SUCCESS), &m_onExtendData);
    centre.RegisterEvent(static_cast<UINT>(ev::EVT_DATE_CHANGED), &m_onDateChanged);
    EventCenter::GetInstance().RegisterEvent(qel::kx::ui_events::EVT_MESSAGE_IMAGE_DOWNLOADED, &m_onMediaDownloaded);
    RegisterRefreshEvents();
    RegisterPagingEvents();
    RegisterSignEvents();
    SetEventHandler(this);
}

// Unregisters first, while the handler members still exist; an event arriving after they were
// destroyed would call into freed memory.
CBubbleChatCtl::~CBubbleChatCtl() {
    auto& centre = qel::talkpane::get_event_center();
    centre.RemoveEvent(static_cast<UINT>(ev::EVT_GET_EXTEND_DATA_SUCCESS), &m_onExtendData);
    centre.RemoveEvent(static_cast<UINT>(ev::EVT_DATE_CHANGED), &m_onDateChanged);
    EventCenter::GetInstance().RemoveEvent(qel::kx::ui_events::EVT_MESSAGE_IMAGE_DOWNLOADED, &m_onMediaDownloaded);
    RemoveRefreshEvents();
    RemovePagingEvents();
    RemoveSignEvents();
    // The player keeps this view as the callback of what it plays; its end timer must not reach it.
    if (m_player) m_player->forget_callback(this);
    // The bar stays in the parent layout; it must not reach back to a view that is gone.
    if (m_pNewMsgTip) m_pNewMsgTip->SetView(nullptr);
}

LPCTSTR CBubbleChatCtl::GetClass() const {
    return L"BubbleChat";
}

void CBubbleChatCtl::SetAttribute(LPCTSTR name, LPCTSTR value) {
    // The container reads "scrollstepsize" itself; every attribute goes on to it.
    CRichTextUI::SetAttribute(name, value);
}

void CBubbleChatCtl::DoInit() {
    CRichTextUI::DoInit();
    AskPlayer();
    SetAttribute(L"vscrollbar", L"true");
    SetAttribute(L"scrollstepsize", L"110");
}

void CBubbleChatCtl::DoEvent(TEventUI& event) {
    // The base class handles the event first, so the wheel check below sees the scroll position
    // that results from it.
    CRichTextUI::DoEvent(event);
    if (event.Type == UIEVENT_SCROLLWHEEL) WheelAtBottomGesture();
    // A press on any row makes the view take the keys (rows hand their presses on to it).
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_RBUTTONDOWN) SetFocus();
    if (event.Type == UIEVENT_KEYDOWN && (event.chKey == L'C' || event.chKey == L'c') &&
        (event.wKeyState & MK_CONTROL))
        CopyMenuContent();
    if (event.Type == UIEVENT_MOUSEMOVE && GetViewMode() == kSearchView) ShowContextLinkAt(event.ptMouse);
}

// Search view only: shows the links of the separator above the message under the pointer and hides
// those of all other separators. When the pointer is over no such message, the links stay as they
// were, so they can still be reached from the row.
void CBubbleChatCtl::ShowContextLinkAt(POINT pt) {
    CTimeItem* hovered = nullptr;
    // Starts at 1 because each message is compared with the row above it.
    for (int i = 1; i < GetCount() && !hovered; ++i) {
        CControlUI* item = GetItemAt(i);
        const auto* message = dynamic_cast<CMsgInfoBase*>(item);
        if (!message || dynamic_cast<CTimeItem*>(item)) continue;
        RECT area = item->GetPos();
        // Leaves out the gap below the message, which matches the bottom padding of 15 given to
        // text rows and cards.
        area.bottom -= device(15);
        if (!contains(area, pt)) continue;
        auto* above = dynamic_cast<CTimeItem*>(GetItemAt(i - 1));
        // The separator counts only if it carries the same message id; one that belongs to another
        // message is ignored.
        if (above && above->m_sMsgId == message->m_sMsgId) hovered = above;
    }
    if (!hovered) return;
    for (int i = 0; i < GetCount(); ++i)
        if (auto* separator = dynamic_cast<CTimeItem*>(GetItemAt(i))) separator->ShowLinks(separator == hovered);
}

// Carries out a scroll to the end that could not happen earlier. m_bScrollToEnd waits only for a
// non-empty area, while m_bDeferredScrollToEnd also waits until the view is visible. Each flag is
// cleared once it has been served.
void CBubbleChatCtl::SetPos(RECT rc) {
    CRichTextUI::SetPos(rc);
    const bool has_area = rc.right > rc.left && rc.bottom > rc.top;
    if (m_bScrollToEnd && has_area) {
        EndDown();
        m_bScrollToEnd = false;
    } else if (m_bDeferredScrollToEnd && IsVisible() && has_area) {
        EndDown();
        m_bDeferredScrollToEnd = false;
    }
}

bool CBubbleChatCtl::SetChatSession(int32_t chat_type, const std::wstring& session_id) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::SetChatSession")) return false;
    m_nChatType = chat_type;
    m_strSessionId = session_id;
    return true;
}

// Empties the view and forgets all paging state, so the next messages start from nothing. The
// session id and chat type stay.
bool CBubbleChatCtl::ClearView() {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::ClearView")) return false;
    RemoveAll();
    AddTopSpacer();
    // The hovered piece may belong to a row that was just removed.
    SetHoverPiece(PiecePtr());
    m_bScrollToEnd = true;
    m_bLoading = false;
    m_bPageAbove = true;
    m_sAboveAnchor.clear();
    m_sBelowAnchor.clear();
    m_nNewestTime = 0;
    // The bounds start at their opposite extremes, so the first message that counts replaces them:
    // std::min against the largest value, std::max against 0.
    m_nOldestTime = std::numeric_limits<uint64_t>::max();
    m_nFirstRequest = m_nNextRequest = m_nAroundRequest = 0;
    return true;
}

// Works in the search view only. AddTextMsg copies the text into a row when it fills it, so set it
// before inserting messages; rows already shown keep their old key.
bool CBubbleChatCtl::SetSearchText(const std::wstring& text) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::SetSearchText")) return false;
    if (GetViewMode() != kSearchView) return false;
    m_sSearchText = text;
    return true;
}

// The entry for every packet. A false result does not always mean a failure: some known kinds
// simply have no row built here.
bool CBubbleChatCtl::InsertMessage(const qel::talkpane::packet_ptr& packet, bool own, bool sent_ok, bool history,
                                   bool /*window_active*/, bool start_downloads) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::InsertMessage")) return false;
    QEL_LOG_INFO(L"UiLib::RichUI::CBubbleChatCtl::InsertMessage");
    // Checked before the cache is touched: a null packet has no id to store it under.
    if (!packet) return false;
    m_packets.keep(packet);
    // A packet without a time gets the server's present one, written into the packet itself so
    // that the records built from it below carry the same value.
    if (packet->MsgTime == 0) packet->MsgTime = static_cast<int64_t>(qel::talkpane::get_server_time());
    const auto time = static_cast<uint64_t>(packet->MsgTime);
    // The two bounds follow different rules. History moves both, while a live message can only
    // lower the oldest one, and not if it is a self-sync. With the oldest at 800, a live message
    // at 500 makes it 500 and leaves the newest as it was.
    if (history || !packet->IsSelfSync) m_nOldestTime = std::min(m_nOldestTime, time);
    if (history) m_nNewestTime = std::max(m_nNewestTime, time);
    // The bar announces this very message and the reader is already at the end, so it has nothing
    // left to tell.
    if (m_pNewMsgTip && m_pNewMsgTip->MsgId() == packet->MsgId && AtBottom(*this)) HideNewMsgTip();
    if (start_downloads) StartDownloads(packet, own, history);
    // A packet of another session is logged but still inserted.
    if (packet->SessionId != m_strSessionId)
        QEL_LOG(QEL_BUG | QEL_LM_ERROR,
                L"message_cef_ctrl::insert_message ptrPacket->SessionId[%ls] != m_strSessionId[%ls]",
                packet->SessionId.c_str(), m_strSessionId.c_str());
    QEL_LOG_INFO(L"insert_message. session: %ls, type: %ls, sender: %ls, sender type: %d, msgid: %ls, msgtype: %d "
                 L"succ:%d time:%lld!",
                 packet->SessionId.c_str(), ChatTypeName(m_nChatType), packet->SenderId.c_str(), packet->SenderType,
                 packet->MsgId.c_str(), packet->PacketType, packet->IsSendOk ? 1 : 0,
                 static_cast<long long>(packet->MsgTime));
    switch (packet->PacketType) {
        case qel::talkpane::packet_type_message: {
            auto record = std::make_shared<qel::talkpane::CTextChatMsgInfo>(packet);
            parse_content(packet, record.get(), own, history, sent_ok);
            return insert_message_by_chat(packet, record, own, history);
        }
        case qel::talkpane::packet_type_sign: {
            auto record = std::make_shared<qel::talkpane::CTextChatMsgInfo>(packet);
            parse_content(packet, record.get(), own, history, sent_ok);
            const auto sign = std::dynamic_pointer_cast<qel::talkpane::packet_sign>(packet);
            if (!sign) return false;
            // SignState 1 wins over the side: it gives the status-only form for both. Otherwise
            // the sender sees the sent form and the receiver the one to confirm.
            const int state = sign->SignState == 1 ? sign_status_only : own ? sign_sent : sign_to_confirm;
            if (m_nChatType == kTribeChat) record->tribe = true;
            record->own = own;
            return AddSignMsg(record, state, own, history);
        }
        case qel::talkpane::packet_type_biz: {
            const auto biz = std::dynamic_pointer_cast<qel::talkpane::packet_biz_msg>(packet);
            if (!biz) return false;
            auto record = std::make_shared<qel::talkpane::CChatMsgInfo>(packet);
            record->tribe = m_nChatType == kTribeChat;
            return AddTipsMsg(record, biz->BizData, biz->EventCode, history);
        }
        case qel::talkpane::packet_type_audio_offline:
            return InsertVoiceMsg(packet, own, history);
        case qel::talkpane::packet_type_video_offline:
            return InsertVideoMsg(packet, own, history);
        case qel::talkpane::packet_type_position:
            return InsertLocationMsg(packet, own, history);
        case qel::talkpane::packet_type_online_file:
        case qel::talkpane::packet_type_offline_file:
        case qel::talkpane::packet_type_group_send_file:
            return InsertFileMsg(packet, own, history);
        case qel::talkpane::packet_type_audio:
        case qel::talkpane::packet_type_video:
            return InsertCallRecordMsg(packet, own, history);
        case qel::talkpane::packet_type_link:
            return InsertLinkMsg(packet, own, history);
        case qel::talkpane::packet_type_meeting:
            return InsertMeetingMsg(packet, own, history);
        case qel::talkpane::packet_type_forward:
            return insert_message_by_forward(packet, own, history);
        case qel::talkpane::packet_type_window_shake:
            return InsertWindowShakeMsg(packet, own, history);
        case qel::talkpane::packet_type_revoke:
            return InsertRevokeMsg(own, history, packet);
        case qel::talkpane::packet_type_user_define_video_meeting:
            // A genuine packet of this class gets no row here; one that has the type number but
            // not the class falls back to the unknown-message notice.
            if (std::dynamic_pointer_cast<qel::talkpane::packet_user_define_video_meeting>(packet)) return false;
            return InsertUnknownMsg(packet, own, history);
        default:
            // Known kinds without a case above are passed over in silence; only kinds outside that
            // set produce the unknown-message notice.
            if (IsKnownKind(packet->PacketType)) return false;
            return InsertUnknownMsg(packet, own, history);
    }
}

// The first test depends on the numeric order of the packet types: each value from sign to revoke
// counts as known, including any added between them later.
bool CBubbleChatCtl::IsKnownKind(int32_t kind) {
    // Kinds whose cards, media rows and notices are built by their own steps.
    return (kind >= qel::talkpane::packet_type_sign && kind <= qel::talkpane::packet_type_revoke) ||
           kind == qel::talkpane::packet_type_meeting || kind == qel::talkpane::packet_type_forward;
}

// Brings the load status of a message's pictures up to date before the row is built, then sets the
// record's send state, 1 for sent and 2 for failed, and its tribe flag. Packets of another class
// skip the picture step.
bool CBubbleChatCtl::parse_content(const qel::talkpane::packet_ptr& packet, qel::talkpane::CTextChatMsgInfo* record,
                                   bool own, bool, bool sent_ok) {
    if (!packet || !record) return false;
    if (const auto message = std::dynamic_pointer_cast<qel::talkpane::packet_message>(packet)) {
        for (parlo::types::RichTextElement& element : message->Elements) {
            if (element.type != parlo::types::RichTextElementType::Image || !element.image) continue;
            int32_t status = -1;
            // The status is read through a copy, since json_swap_status changes the text it is
            // given.
            std::string attributes = element.image->extData;
            qel::talkpane::data_manager::json_swap_status(attributes, status);
            // A status other than -1 and 0 is already settled and stays.
            if (status != -1 && status != 0) {
                QEL_LOG_INFO(L"CBubbleChatCtl::parse_content image status=%d, url=%ls!", status,
                             qel::notice_pictures::loggable_address(element.image->url).c_str());
                continue;
            }
            // The status as read stays while a local copy is there; else the picture loads (http)
            // or cannot show.
            int32_t wanted = status;
            if (MediaPath(element.image->url, 0, own).empty())
                wanted = StartsWithHttp(element.image->url) ? 1 : 2;
            if (wanted == -1) continue;
            std::string written = element.image->extData;
            qel::talkpane::data_manager::json_swap_status(written, wanted);
            // Unchanged data needs no copy of the picture.
            if (written == element.image->extData) continue;
            // The picture is shared with the message a send worker may still be copying: the
            // state goes into a picture of the packet's own.
            auto picture = std::make_shared<parlo::types::ImageMessage>(*element.image);
            picture->extData = std::move(written);
            element.image = std::move(picture);
        }
    }
    record->send_state = sent_ok ? 1 : 2;
    record->tribe = m_nChatType == kTribeChat;
    return true;
}

// Completes the record for a chat message and passes it to AddTextMsg, logging the packet's
// details if no row came of it.
bool CBubbleChatCtl::insert_message_by_chat(const qel::talkpane::packet_ptr& packet,
                                            const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& record, bool own,
                                            bool history) {
    if (!packet || !record) return false;
    QEL_LOG_INFO(L"insert_message_by_chat. session: %ls, type: %ls, sender: %ls, msgid: %ls, msgtype: %d",
                 packet->SessionId.c_str(), ChatTypeName(m_nChatType), packet->SenderId.c_str(),
                 packet->MsgId.c_str(), packet->PacketType);
    if (m_nChatType == kTribeChat) record->tribe = true;
    // In a device chat the other side is the user's own device, so a fixed label replaces the
    // sender's name.
    if (m_nChatType == kDeviceChat && !own) record->display_name = bubble_texts::frame_text(L"my_device");
    if (packet->MsgTime == 0) packet->MsgTime = static_cast<int64_t>(qel::talkpane::get_server_time());
    record->time = packet->MsgTime;
    record->own = own;
    if (AddTextMsg(record, own, history)) return true;
    QEL_LOG(QEL_BUG | QEL_LM_ERROR,
            L"insert_message_by_chat. fail! session: %ls, type: %ls, sender: %ls, msgid: %ls, msgtype: %d",
            packet->SessionId.c_str(), ChatTypeName(m_nChatType), packet->SenderId.c_str(), packet->MsgId.c_str(),
            packet->PacketType);
    return false;
}

// Puts a notice in place of a message whose kind has no display. The wording depends on the side,
// and the received form names the sender. The notice is filed under a new id, not the packet's.
bool CBubbleChatCtl::InsertUnknownMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!packet) return false;
    std::wstring text;
    if (own) {
        text = bubble_texts::view_text(L"send_unknown_message");
    } else {
        text = bubble_texts::filled(bubble_texts::view_section, L"recv_unknown_message",
                                    SenderName(packet->SenderId, m_nChatType == kTribeChat));
    }
    return InsertNoticeMsg(packet, text, 2, history, true);
}

bool CBubbleChatCtl::InsertNoticeMsg(const qel::talkpane::packet_ptr& packet, const std::wstring& text, int kind,
                                     bool history, bool new_id) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::InsertNoticeMsg")) return false;
    if (!packet) return false;
    auto record = std::make_shared<qel::talkpane::CChatMsgInfo>(packet);
    // Only the record gets the new id; the packet keeps its own.
    if (new_id) record->msg_id = qel::talkpane::new_msg_id();
    // Notice kinds 1 and 2 keep their value, 3 becomes 4, any other 5.
    const int notice_kind = kind == 1 || kind == 2 ? kind : kind == 3 ? 4 : 5;
    return AddSystemMsg(record, text, notice_kind, history);
}

separator_settings CBubbleChatCtl::SeparatorSettings() {
    separator_settings settings;
    settings.every_message = m_bTimeEveryMessage;
    settings.view_mode = GetViewMode();
    return settings;
}

// Takes over the item. On success the list holds it, at an index found from its time and origin;
// on failure it is deleted here, and the caller must return without using its pointer again.
bool CBubbleChatCtl::PlaceNewItem(IRichItem* item, const qel::talkpane::CChatMsgInfo& record, bool own,
                                  bool history) {
    const auto time = static_cast<uint64_t>(record.time);
    const int index = GetInsertIndex(*this, time, own, history, record.is_sync, record.is_self_sync);
    if (!AddMsgRowAt(*this, item, SeparatorSettings(), record.msg_id, time, history, index)) {
        delete item;
        return false;
    }
    return true;
}

// Hides the nick where the side already tells who wrote: in single chats for both sides, in tribe
// and device chats for the user's own messages. The bundle view keeps all names. The height is
// only ever set to 0 here, never restored.
void CBubbleChatCtl::ApplyNickRule(CRichItemBase& item, bool own) {
    if (GetViewMode() == kBundleView) return;
    if (m_nChatType == kSingleChat || (own && (m_nChatType == kTribeChat || m_nChatType == kDeviceChat)))
        item.Head().m_nNickHeight = 0;
}

// Adds or refreshes a text row. The record must not be null; the callers here check or create it.
bool CBubbleChatCtl::AddTextMsg(const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& record, bool own,
                                bool history) {
    bool found = false;
    CTextItem* item = FindOrCreate<CTextItem>(*this, record->msg_id, found);
    if (!item) return false;
    if (!found && !PlaceNewItem(item, *record, own, history)) return false;
    if (GetViewMode() == kSearchView) item->m_sSearchKey = QString::fromStdWString(m_sSearchText);
    // The text's own font is the message's size, set with its content.
    item->SetStatusFont(CFontManager::instance().PlainFont(record->font_face.c_str(), 12));
    item->SetStatusTextColor(0xff999999);
    if (GetViewMode() == kBundleView) record->own = own;
    item->SetSide(own ? side_own : side_other);
    item->SetPadding(RECT{10, 0, 10, 15});
    item->SetBorderColor(0xff00ffff);
    item->SetBorderSize(0);
    item->SetMsgContent(record);
    ApplyNickRule(*item, own);
    // Read after ApplyNickRule, which may just have removed the nick. A bubble under a nick gets a
    // top margin of 3, one without gets 0.
    const bool nick = item->Head().NickShown();
    item->m_rcBubbleMargin = RECT{10, nick ? 3 : 0, 60, 0};
    item->m_rcBubblePadding = RECT{16, 7, 8, 7};
    item->Head().m_rcMargin = RECT{2, 0, 0, 0};
    if (!found) OnItemInserted(item, own, history, record->is_sync, record->is_self_sync);
    NeedUpdate();
    return true;
}

// Adds or refreshes a message that asks for a receipt. `state` is the form as known from the
// packet; a message still to be confirmed also starts a request whose answer reaches
// OnEventExtendData and can turn the row into a signed one.
bool CBubbleChatCtl::AddSignMsg(const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& record, int state, bool own,
                                bool history) {
    bool found = false;
    CSignItem* item = FindOrCreate<CSignItem>(*this, record->msg_id, found);
    if (!item) return false;
    if (!found && !PlaceNewItem(item, *record, own, history)) return false;
    item->SetFixedHeight(100);
    item->SetFixedWidth(1000);
    auto& fonts = CFontManager::instance();
    item->SetFont(fonts.PlainFont(kChatFace, 14));
    item->m_rcBubblePadding = RECT{20, 30, 12, 10};
    item->m_nSignType = state;
    item->m_sSignedText = bubble_texts::frame_text(L"chat_content_signed");
    if (state == sign_to_confirm) {
        // Asked on every build: the receipt may have been signed elsewhere meanwhile.
        m_pendingIsSign.insert(qel::talkpane::services().im ? qel::talkpane::services().im->GetExtendDataByIdAsync(
                                                                   record->msg_id)
                                                             : 0u);
        item->m_sSignStatus = bubble_texts::frame_text(L"chat_content_needsign");
    } else if (state == sign_status_only) {
        item->m_sSignStatus = bubble_texts::frame_text(L"chat_content_confirmsign");
    } else if (state == sign_sent) {
        item->m_sSignStatus = bubble_texts::frame_text(L"chat_content_sentsign");
    }
    item->SetEventHandler(HandlerHolder());
    item->SetSide(own ? side_own : side_other);
    item->SetMsgContent(record);
    // The text content counts as a text message; the menus must know a receipt.
    item->m_nInfoKind = record->kind;
    ApplyNickRule(*item, own);
    item->SetPadding(RECT{10, 0, 10, 15});
    item->m_rcBubbleMargin = RECT{10, item->Head().NickShown() ? 5 : 0, 10, 0};
    item->SetBorderColor(0xff00ffff);
    item->SetBorderSize(0);
    NeedUpdate();
    // The confirm button is added to new rows only, since a refreshed row already has it and would
    // get a second.
    if (!found) {
        if (state == sign_to_confirm)
            item->AddConfirmButton(GetViewMode(), bubble_texts::frame_text(L"chat_content_confirmsign").c_str());
        OnItemInserted(item, own, history, record->is_sync, record->is_self_sync);
    }
    return true;
}

// Handles the answer to a receipt request. The event reaches each registered view, so the request
// number is looked up first, and erasing it also ensures that an answer is used once.
void CBubbleChatCtl::OnEventExtendData(EventArgs& args) {
    const auto request = static_cast<uint32_t>(args.wParam);
    if (m_pendingIsSign.erase(request) == 0) return;
    const auto* result = reinterpret_cast<const qel::pub::ExtendDataResultImpl*>(args.lParam);
    if (!result) return;
    qel::talkpane::wjson_document extend;
    if (!qel::talkpane::parse_json_object(result->extendData, extend)) return;
    const auto member = extend.FindMember(L"IsSign");
    // Anything but a boolean true leaves the row waiting for confirmation.
    if (member == extend.MemberEnd() || !member->value.IsBool() || !member->value.GetBool()) return;
    // The row is looked up again by id because it may have been removed since the request was
    // sent.
    auto* item = dynamic_cast<CSignItem*>(FindMsgItem(*this, result->msgId));
    if (!item) return;
    item->m_nSignType = sign_confirmed;
    item->ShowSigned();
    NeedUpdate();
}

// Finds the notice row of a message or creates one. It returns null when the id belongs to a row
// of another type or when placing fails, and a line that could not be placed is already deleted. A
// negative index places the line by its time; otherwise it goes exactly to that index. Pass
// `is_new` on to FinishNotice.
template <class Line>
Line* CBubbleChatCtl::NoticeLine(const qel::talkpane::CChatMsgInfo& record, bool own, bool history, int index,
                                 bool& is_new) {
    CControlUI* found = FindMsgRow(record.msg_id);
    is_new = found == nullptr;
    if (!is_new) return dynamic_cast<Line*>(found);
    auto* line = new Line;
    if (index < 0) return PlaceNewItem(line, record, own, history) ? line : nullptr;
    // In the place of a row it stands for: no separator of its own.
    if (AddAt(line, index)) return line;
    delete line;
    return nullptr;
}

// Applies the look and the identity shared by all notice lines, and then reports a new line or
// lays out an old one again. A null `text` leaves the line's own text, which is how tips keep the
// sentence they built from their data.
void CBubbleChatCtl::FinishNotice(CSysMsgItem& line, const qel::talkpane::CChatMsgInfo& record, const wchar_t* text,
                                  int kind, bool history, bool is_new) {
    if (text) line.SetText(text);
    line.SetStatusIcon(NoticeIconOfKind(kind));
    line.SetFloat(false);
    line.SetAlignMode(1);
    line.SetFixedHeight(0);
    line.SetFixedWidth(0);
    line.SetPadding(RECT{0, 0, 0, 13});
    line.m_sMsgId = record.msg_id;
    line.m_nMsgTime = record.time;
    line.m_sSenderId = record.sender_id;
    line.m_bSelf = record.own;
    line.SetBorderColor(0xff00ffff);
    line.SetBorderSize(0);
    if (is_new) {
        // A notice always brings a live view back to its end and never raises the bar.
        OnItemInserted(&line, true, history, false, false);
    } else {
        Relayout(&line);
    }
    NeedUpdate();
}

// An empty text is logged, but the line is still added.
bool CBubbleChatCtl::AddSystemMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record,
                                  const std::wstring& text, int kind, bool history) {
    bool is_new = false;
    auto* line = NoticeLine<CSysMsgItem>(*record, false, history, -1, is_new);
    if (!line) return false;
    if (text.empty())
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::AddSystemMsg() content is empty! msgid=%ls type=%d",
                record->msg_id.c_str(), kind);
    FinishNotice(*line, *record, text.c_str(), kind, history, is_new);
    return true;
}

// Works without NoticeLine because the data must be accepted before the line enters the list: a
// new tip that cannot be built is deleted and never shows.
bool CBubbleChatCtl::AddTipsMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record,
                                const std::wstring& content, const std::wstring& event_code, bool history) {
    CControlUI* found = FindMsgRow(record->msg_id);
    const bool is_new = found == nullptr;
    CTipsMsgItem* line = is_new ? new CTipsMsgItem : dynamic_cast<CTipsMsgItem*>(found);
    if (!line) return false;
    // A shown tip whose new data fails keeps the sentence it showed (the item builds aside).
    if (!line->SetSrcXmlData(content, event_code)) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::AddTipsMsg SetData failed!");
        if (is_new) delete line;
        return false;
    }
    // No delete is needed here, since PlaceNewItem has done it on failure.
    if (is_new && !PlaceNewItem(line, *record, false, history)) return false;
    FinishNotice(*line, *record, nullptr, kTipNoticeKind, history, is_new);
    return true;
}

bool CBubbleChatCtl::InsertWindowShakeMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!std::dynamic_pointer_cast<qel::talkpane::packet_window_shake>(packet)) return false;
    auto record = std::make_shared<qel::talkpane::CChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    // The wording tells the sender and the receiver apart.
    const wchar_t* key = own ? L"chat_content_send_window_shake" : L"chat_content_recv_window_shake";
    return AddWindowShakeMsg(record, bubble_texts::frame_text(key), std::wstring(), own, history);
}

bool CBubbleChatCtl::AddWindowShakeMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record,
                                       const std::wstring& text, const std::wstring& extra, bool own, bool history) {
    bool is_new = false;
    auto* line = NoticeLine<CWindowShakeMsgItem>(*record, own, history, -1, is_new);
    if (!line) return false;
    line->m_sShakeText = extra;
    FinishNotice(*line, *record, text.c_str(), kShakeNoticeKind, history, is_new);
    return true;
}

// Adds the line for a recalled message. With an index of 0 or more it goes to that position
// without a separator; with a negative one it is placed by time like other notices.
bool CBubbleChatCtl::AddRevokeMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record,
                                  const std::wstring& text, const std::wstring& extra, bool history, bool own,
                                  int index) {
    bool is_new = false;
    auto* line = NoticeLine<CRevokeMsgItem>(*record, own, history, index, is_new);
    if (!line) return false;
    if (text.empty()) QEL_LOG_INFO(L"CBubbleChatCtl::AddRevokeMsg: content empty");
    line->m_nRevokeValue = own ? 1 : 0;
    line->m_sRevokeText = extra;
    FinishNotice(*line, *record, text.c_str(), kRecallNoticeKind, history, is_new);
    return true;
}

// Setting the same rectangle again makes the row measure its new content; the view is then laid
// out as well, so that the rows below it move if the height changed.
void CBubbleChatCtl::Relayout(CControlUI* item) {
    item->SetPos(item->GetPos());
    if (IsVisible()) SetPos(GetPos());
}

// Decides what the reader sees after a new row, in the live view only. The user's own rows lead to
// the end. Rows from others do so only if the reader was already there; otherwise the position
// stays and the bar may appear. Notices come in as own rows.
bool CBubbleChatCtl::OnItemInserted(IRichItem* item, bool own, bool history, bool is_sync, bool second) {
    if (!item || GetViewMode() != kLiveView) return false;
    const RECT rc = GetPos();
    // An all-zero rectangle means the view has had no layout yet, so the scroll is left to the
    // first SetPos with a real area.
    if (rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0) {
        m_bScrollToEnd = true;
        return false;
    }
    // While a page is being inserted, single rows neither scroll the view nor raise the bar.
    if (m_bInsertingPage) return true;
    // Where the reader was before the new row grew the list.
    const bool was_at_bottom = AtBottom(*this);
    // Lays out the new row before EndDown, so that the end includes it.
    if (IsVisible()) SetPos(rc);
    if (own) {
        if (IsVisible()) {
            EndDown();
            HideNewMsgTip();
        } else {
            // A hidden view remembers the scroll, and SetPos makes up for it once the view is
            // visible.
            m_bDeferredScrollToEnd = true;
        }
        return true;
    }
    if (!was_at_bottom) {
        // The reader has scrolled up, so an earlier postponed jump to the end is dropped as well.
        m_bDeferredScrollToEnd = false;
        // The bar is for fresh messages from others: history, file cards and synced messages do
        // not raise it.
        if (dynamic_cast<CMsgInfoBase*>(item) && !history && item->GetItemType() != item_type_file && !is_sync &&
            !second)
            ShowNewMsgTip(item);
    } else if (IsVisible()) {
        EndDown();
    } else {
        m_bDeferredScrollToEnd = true;
    }
    return true;
}

// The item must be a CMsgInfoBase, which OnItemInserted checks before the call. A row with a head
// gives its picture and nick; one without gives the sender's name and no picture.
void CBubbleChatCtl::ShowNewMsgTip(IRichItem* item) {
    const auto* message = dynamic_cast<CMsgInfoBase*>(item);
    const auto* head = dynamic_cast<CHeadNickBase*>(item);
    ShowNewMsgTip(message->m_sMsgId, head ? head->Head().m_sHeadImage : std::wstring(),
                  (head ? head->Head().m_sNick : message->m_sSenderName) + L":", item->GetSummaryText().GetData());
}

}  // namespace UiLib::RichUI
