/*
 * Loads stored messages page by page and inserts them while keeping the reader's place. A request
 * notes its number and an anchor message; the answer comes as an event to OnGetMsgSucc, which
 * matches the number, inserts the rows and posts a second event that scrolls to the anchor.
 * m_bLoading holds back a further page while one is under way, and m_bNewestReached tells whether
 * later messages may remain. The handlers must be registered before a request and removed before
 * the view goes, as the event centre is given their addresses.
 */
#include <cwchar>

#include "framework_ui/ui_thread_only.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/chat_window.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"

// Pages of the conversation's stored messages: earlier ones from the check-more row at the top,
// later ones at the bottom of a window that does not reach the newest message, the first page on
// opening, and the frame's page around a message; the anchors keep the reader's place.
namespace UiLib::RichUI {

namespace {

namespace ev = qel::kx::events;
namespace local = qel::talkpane::events;
constexpr int kPageSize = 20;
constexpr int32_t kResultSuccess = 200;

// Returns the id of the message row nearest the chosen end, or an empty string when there is none.
// With three rows and from_end set, the indexes run 2, 1, 0. Time rows are excluded by name
// because the message cast alone would not rule them out.
std::wstring FirstMessageId(CContainerUI& rows, bool from_end) {
    const int count = rows.GetCount();
    for (int n = 0; n < count; ++n) {
        CControlUI* item = rows.GetItemAt(from_end ? count - 1 - n : n);
        if (auto* message = dynamic_cast<CMsgInfoBase*>(item); message && !dynamic_cast<CTimeItem*>(item))
            return message->m_sMsgId;
    }
    return {};
}

}  // namespace

void CBubbleChatCtl::RegisterPagingEvents() {
    // Success and failure share one handler, which tells them apart by the event's id.
    m_pagingHandlers = {
        {static_cast<UINT>(ev::EVT_GET_MESSAGE_RECORD_SUCCESS), [this](EventArgs& args) { OnGetMsgSucc(args); }},
        {static_cast<UINT>(ev::EVT_GET_MESSAGE_RECORD_FAILED), [this](EventArgs& args) { OnGetMsgSucc(args); }},
        {local::EVT_HISTORY_PACKETS_LOADED, [this](EventArgs& args) { OnEventScrollToAnchor(args); }},
    };
    // The addresses of the stored handlers are registered, so the list must be complete before
    // this loop and must not change until RemovePagingEvents has passed the same addresses back.
    for (auto& [id, handler] : m_pagingHandlers) qel::talkpane::get_event_center().RegisterEvent(id, &handler);
}

void CBubbleChatCtl::RemovePagingEvents() {
    for (auto& [id, handler] : m_pagingHandlers) qel::talkpane::get_event_center().RemoveEvent(id, &handler);
}

bool CBubbleChatCtl::RequestHistoryPage(bool above, bool first) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::RequestHistoryPage")) return false;
    // A view that shows the time at every message takes no pages by this path.
    if (m_bTimeEveryMessage) return false;
    int count = kPageSize;
    if (first) {
        // The unread messages come by the chat core's own path.
        const int32_t unread = qel::talkpane::chat_msg_manager::instance().get_unread_count(m_strSessionId, m_nChatType);
        // The first page is shortened by the unread messages: with 5 unread it asks for 15, and
        // with 20 or more it asks for nothing and returns false.
        if (unread >= kPageSize) return false;
        count = kPageSize - unread;
    }
    auto* im = qel::talkpane::services().im;
    if (!im) return false;
    // The page continues from the edge of what is loaded: the newest time for later messages, the
    // oldest for earlier ones.
    uint64_t time = m_nNewestTime;
    if (above) {
        time = m_nOldestTime;
        ShowCheckMoreLoading(true, true, m_bPageAbove);
    }
    const uint32_t request = im->GetMessageRecord(static_cast<uint32_t>(std::wcstoul(m_strSessionId.c_str(), nullptr, 10)),
                                                  m_nChatType == kTribeChat ? 2 : 1, time,
                                                  static_cast<uint8_t>(count), above, false, false, true);
    (first ? m_nFirstRequest : m_nNextRequest) = request;
    // Zero stands for a request that was not made, and OnGetMsgSucc ignores that number.
    return request != 0;
}

bool CBubbleChatCtl::RequestOlderPage() {
    return RequestNextPage(true);
}

bool CBubbleChatCtl::RequestNextPage(bool above) {
    // The anchors and m_bPageAbove exist once per view. A second request before the answer would
    // overwrite what the first answer still needs.
    if (m_bLoading) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO, L"checkmore front but is loading!");
        return false;
    }
    if (above) {
        if (auto* row = dynamic_cast<CCheckMoreItem*>(FindItemByUserData(*this, L"check_more"))) row->SetLoading(true);
        // The anchor is taken before the request, while the outermost message is still the one
        // next to the new page.
        m_sAboveAnchor = FirstMessageId(*this, false);
    } else {
        m_sBelowAnchor = FirstMessageId(*this, true);
    }
    // Both are set before the request, because RequestHistoryPage reads m_bPageAbove and the
    // answer's handling relies on it.
    m_bPageAbove = above;
    m_bLoading = true;
    if (RequestHistoryPage(above, false)) return true;
    // No answer will come to end the loading: the view stays as it was, ready to be asked again.
    m_bLoading = false;
    if (above) ShowCheckMoreLoading(true, false, true);
    return false;
}

// The bottom gesture's place and count are the process's, shared by every view.
CBubbleChatCtl::BottomWheel& CBubbleChatCtl::BottomWheelState() {
    static BottomWheel state;
    return state;
}

// Counts wheel calls that find the view at the bottom and asks for later messages after enough of
// them. Starting elsewhere with a count of 0, the first call at the bottom only records the
// position, the second and third raise the count to 2, and the fourth resets it and requests a
// page.
void CBubbleChatCtl::WheelAtBottomGesture() {
    BottomWheel& state = BottomWheelState();
    const SIZE position = GetScrollPos();
    const SIZE range = GetScrollRange();
    if (position.cy == range.cy) {
        if (m_bNewestReached) HideNewMsgTip();
        if (state.previous.cy == range.cy) {
            if (state.counter >= 2) {
                state.counter = 0;
                // Later messages are paged in while the view does not reach the newest.
                if (!m_bNewestReached) RequestNextPage(false);
            } else {
                ++state.counter;
            }
        }
    }
    state.previous = position;
}

void CBubbleChatCtl::OnGetMsgSucc(EventArgs& args) {
    const auto request = static_cast<uint32_t>(args.wParam);
    // Zero is refused first, since an idle request field also holds 0 and would match. Other
    // numbers that this view did not ask for belong to someone else.
    if (request == 0 || (request != m_nFirstRequest && request != m_nNextRequest && request != m_nAroundRequest))
        return;
    const bool around = request == m_nAroundRequest;
    const bool first = request == m_nFirstRequest;
    const auto* result = reinterpret_cast<const qel::pub::GetMsgRecordInfoImpl*>(
        static_cast<qel::pub::IGetMsgRecordInfo*>(reinterpret_cast<qel::kx::interface_base*>(args.lParam)));
    // An answer counts as failed by its event or by its code, so a success event with a code other
    // than 200 is treated as a failure too.
    const bool failed = args.id == static_cast<UINT>(ev::EVT_GET_MESSAGE_RECORD_FAILED) ||
                        (result && result->code != kResultSuccess);
    ShowCheckMoreLoading(true, false, m_bPageAbove);
    if (!result) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::OnGetMsgSucc pInfo is null!");
        m_bLoading = false;
        return;
    }
    m_bLoading = false;
    if (failed) {
        // A failed page changes nothing shown: paging stays possible and the reader is told.
        (around ? m_nAroundRequest : first ? m_nFirstRequest : m_nNextRequest) = 0;
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::OnGetMsgFailed reqid=%d, txt=%ls", static_cast<int>(request),
                result->msg.c_str());
        // The tip's text is copied into a shared string, so the posted event does not depend on
        // the answer staying alive.
        qel::talkpane::get_event_center().PostEvent(local::EVT_VIEW_SHOW_TIP, reinterpret_cast<WPARAM>(this), 3,
                                                    std::make_shared<std::wstring>(result->msg));
        return;
    }
    std::wstring anchor;
    // A page around a message replaces everything shown, so the view is cleared before the rows go
    // in. If more messages remain, its end can no longer be taken for the newest one.
    if (around) {
        anchor = m_sAroundAnchor;
        ShowCheckMoreLoading(true, false, true);
        ClearView();
        if (result->hasMore) m_bNewestReached = false;
    } else {
        anchor = m_bPageAbove ? m_sAboveAnchor : m_sBelowAnchor;
    }
    // The first page ends at the newest message, so there is nothing later to page in.
    if (first) m_bNewestReached = true;
    // A page shown at the end: only the rows at the end are measured for it.
    if (anchor.empty() && m_bPageAbove) ScrollToEnd();
    // Unread messages reach the view by another path, so they are taken out of the page here,
    // along with null entries.
    const std::set<std::wstring> unread =
        qel::talkpane::chat_msg_manager::instance().unread_msg_ids(m_strSessionId, m_nChatType);
    qel::pub::MessageItemList page;
    for (const auto& message : result->messages)
        if (message && unread.count(message->msgId) == 0) page.push_back(message);
    InsertMessageLogs(page);
    if (result->hasMore) {
        if (m_bPageAbove) ShowCheckMoreLoading(true, false, true);
    } else {
        // When nothing more remains, the direction decides: below, the newest message is reached;
        // above, the marker row for the end of the history goes to the top in view mode 0.
        if (!m_bPageAbove) m_bNewestReached = true;
        if (m_bPageAbove && GetViewMode() == 0) {
            auto* none = new CNoMoreItem;
            // A row that the view did not accept still belongs to this function and has to be
            // freed here.
            if (!AddAt(none, 0)) delete none;
        }
        ShowCheckMoreItem(false, true);
    }
    if (CControlUI* bottom = FindItemByUserData(*this, L"check_more_bottom")) Remove(bottom);
    if (!anchor.empty()) {
        // The scroll is posted so that it runs after this handler. The anchor travels in its own
        // string, because the next request may overwrite the member it came from.
        qel::talkpane::get_event_center().PostEvent(local::EVT_HISTORY_PACKETS_LOADED, reinterpret_cast<WPARAM>(this),
                                                    0, std::make_shared<std::wstring>(anchor));
    } else if (m_bPageAbove) {
        // Without an anchor there was no message to return to, so an earlier page opens at its
        // end.
        ScrollToEnd();
    }
}

void CBubbleChatCtl::OnEventScrollToAnchor(EventArgs& args) {
    // Each registered view can receive this event; wParam names the one it is meant for.
    if (reinterpret_cast<CBubbleChatCtl*>(args.wParam) != this) return;
    const auto anchor = std::static_pointer_cast<std::wstring>(args.spParam1);
    if (!anchor || anchor->empty()) return;
    // Before the scroll, the last message row is given its present position again, and then the
    // view is, if visible. This runs the layout first, so that ScrollToMsg works with settled
    // positions.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CControlUI* item = GetItemAt(i);
        if (!dynamic_cast<CMsgInfoBase*>(item) || !dynamic_cast<IRichItem*>(item)) continue;
        item->SetPos(item->GetPos());
        if (IsVisible()) SetPos(GetPos());
        break;
    }
    ScrollToMsg(*anchor);
}

// Turns a stored message into a packet and hands it to InsertMessage. Returns false for a null
// message, a failed conversion or a file that is already listed.
bool CBubbleChatCtl::insert_message_log(const std::shared_ptr<parlo::types::MessageItem>& message, bool window_active,
                                        bool history) {
    if (!message) return false;
    qel::talkpane::packet_ptr packet = qel::talkpane::session_pack_manager::ContentToPacket(message);
    if (!packet) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::insert_message_log ContentToPacket null, msgid=%ls",
                message->msgId.c_str());
        return false;
    }
    // The live conversation's frame already shows an offline or group file it lists for transfer.
    if (!m_bTimeEveryMessage && IsListedFile(*packet)) return false;
    // Whether the message is the user's own is decided by comparing the sender with the current
    // user's id.
    const bool own = packet->SenderId == qel::talkpane::get_my_id();
    return InsertMessage(packet, own, packet->IsSendOk, history, window_active, true);
}

bool CBubbleChatCtl::IsListedFile(const qel::talkpane::packet_base& packet) const {
    // The packet must have both the offline class and one of the two file types. An empty file id
    // counts as not listed.
    const auto* file = dynamic_cast<const qel::talkpane::packet_base_offline*>(&packet);
    if (!file || (packet.PacketType != qel::talkpane::packet_type_offline_file &&
                  packet.PacketType != qel::talkpane::packet_type_group_send_file))
        return false;
    return !file->FileId.empty() && qel::talkpane::chat_window::instance().lists_file(m_nChatType, m_strSessionId, file->FileId);
}

bool CBubbleChatCtl::InsertMessageLogs(const qel::pub::MessageItemList& messages) {
    // The page's rows are laid out once, after the last; the answer then keeps the reader's place.
    m_bInsertingPage = true;
    // A message that cannot be inserted does not stop the ones after it, and the result stays true
    // even then or for an empty page.
    for (const auto& message : messages) insert_message_log(message, false, true);
    m_bInsertingPage = false;
    // The flag is cleared before this layout, so it runs as an ordinary one; a hidden view is not
    // laid out here.
    if (IsVisible()) SetPos(GetPos());
    return true;
}

}  // namespace UiLib::RichUI
