/*
 * Keeps message rows that are already on screen in step with events that arrive later.
 * RegisterRefreshEvents fills a table of event ids and handlers and hands it to the event centre,
 * and RemoveRefreshEvents undoes that with the same table. File and uploaded-picture events put
 * the packet through InsertMessage again, while send progress, failed pictures and match results
 * edit the row found by message id and then ask for a repaint or a new layout. Name and face
 * events work by user id, through UpdateUserName and UpdateUserHead.
 */
#include <algorithm>
#include <list>

#include "interface/event_ids.h"
#include "interface/istr.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"

// Shown messages change in place: sending becomes sent, a file transfer moves on, uploaded
// pictures come back, users are renamed or take a new picture.
namespace UiLib::RichUI {

namespace {

namespace ev = qel::kx::events;
namespace local = qel::talkpane::events;
constexpr const wchar_t* kSendingGif = L"talkpane\\bubble_chat\\loading_14.gif";

}  // namespace

void CBubbleChatCtl::RegisterRefreshEvents() {
    // The table is filled before anything is registered, because the event centre is given the
    // address of each stored handler. Refilling or resizing it between registration and removal
    // would leave those addresses pointing at nothing. The lambdas capture this, so they must be
    // removed before the control goes away.
    m_refreshHandlers = {
        {local::EVT_CHAT_PICTURES_UPLOADED, [this](EventArgs& args) { OnEventUpdateMessage(args); }},
        {local::EVT_OFFLINE_FILE_DOWNLOADED, [this](EventArgs& args) { OnEventFileStateChanged(args); }},
        {local::EVT_CHAT_SEND_SUCCEEDED, [this](EventArgs& args) { OnEventMessageSent(args); }},
        {local::EVT_CHAT_PACKET_INSERT, [this](EventArgs& args) { OnEventMessageSending(args); }},
        {local::EVT_CHAT_PICTURE_UPLOAD_FAILED, [this](EventArgs& args) { OnEventRefreshImages(args); }},
        {local::EVT_VIEW_MATCH_INFO, [this](EventArgs& args) { OnEventMatchInfo(args); }},
        {static_cast<UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS),
         [this](EventArgs& args) { OnEventGroupMembers(args); }},
        {static_cast<UINT>(ev::EVT_CONTACT_INFO_CHANGED), [this](EventArgs& args) { OnEventContactInfoChanged(args); }},
        {static_cast<UINT>(ev::EVT_USER_INFO_CHANGED), [this](EventArgs&) { OnEventUserInfoChanged(); }},
        {static_cast<UINT>(ev::EVT_USER_FACE_CHANGED), [this](EventArgs& args) { OnEventFaceChanged(args); }},
        {static_cast<UINT>(ev::EVT_MY_FACE_CHANGED), [this](EventArgs& args) { OnEventFaceChanged(args); }},
    };
    for (auto& [id, handler] : m_refreshHandlers) qel::talkpane::get_event_center().RegisterEvent(id, &handler);
}

void CBubbleChatCtl::RemoveRefreshEvents() {
    // Removal names a handler by the same address that was registered, so this has to run over the
    // untouched table.
    for (auto& [id, handler] : m_refreshHandlers) qel::talkpane::get_event_center().RemoveEvent(id, &handler);
}

// Searches from the newest row back and stops at the first rich item with this id. The result can
// be null although a row was found, when that row has no CMsgStatus part, so callers who need the
// row itself must test `row`. It is not written when nothing matches, hence callers start it at
// nullptr.
CMsgStatus* CBubbleChatCtl::LastStatusOf(const std::wstring& msg_id, CControlUI** row) {
    for (int i = GetCount() - 1; i >= 0; --i) {
        CControlUI* item = GetItemAt(i);
        const auto* message = dynamic_cast<CMsgInfoBase*>(item);
        if (!message || !dynamic_cast<IRichItem*>(item) || message->m_sMsgId != msg_id) continue;
        if (row) *row = item;
        return dynamic_cast<CMsgStatus*>(item);
    }
    return nullptr;
}

void CBubbleChatCtl::OnEventUpdateMessage(EventArgs& args) {
    const auto session = std::static_pointer_cast<std::wstring>(args.spParam1);
    const auto packet = qel::talkpane::packet_of(args.spParam2);
    // An update changes a shown row and never adds one: without a row for this id the packet is
    // dropped.
    if (!session || !packet || *session != m_strSessionId || !FindMsgRow(packet->MsgId)) return;
    InsertMessage(packet, true, true, false, false, false);
}

void CBubbleChatCtl::OnEventFileStateChanged(EventArgs& args) {
    const auto packet = qel::talkpane::packet_of(args.spParam1);
    if (!packet || packet->SessionId != m_strSessionId) return;
    // The second argument tells whether the message is the user's own, worked out here from the
    // sender. Unlike OnEventUpdateMessage, no existing row is asked for.
    InsertMessage(packet, packet->SenderId == qel::talkpane::get_my_id(), true, false, false, true);
}

void CBubbleChatCtl::OnEventMessageSent(EventArgs& args) {
    const auto packet = qel::talkpane::packet_of(args.spParam2);
    if (!packet) return;
    CControlUI* row = nullptr;
    CMsgStatus* status = LastStatusOf(packet->MsgId, &row);
    // The row is tested, not the status: a row without a status part still gets its new time and
    // its pictures settled.
    if (!row) return;
    if (auto* message = dynamic_cast<CMsgInfoBase*>(row)) message->m_nMsgTime = packet->MsgTime;
    if (status) {
        status->SetSendState(send_state_sent);
        status->SetStatusText(L"");
    }
    // A picture still loading when the message went out will not come any more.
    if (auto* text = dynamic_cast<CTextItem*>(row))
        for (const auto& [position, piece] : text->Pieces())
            if (auto* picture = dynamic_cast<CImageOLEImpl*>(piece.get());
                picture && picture->load_state() == picture_loading)
                picture->set_load_state(picture_failed);
    row->Invalidate();
}

void CBubbleChatCtl::OnEventMessageSending(EventArgs& args) {
    const auto msg_id = std::static_pointer_cast<std::wstring>(args.spParam1);
    if (!msg_id) return;
    CControlUI* row = nullptr;
    CMsgStatus* status = LastStatusOf(*msg_id, &row);
    // A non-null status implies that LastStatusOf also set the row, so the row is used below
    // without a test of its own.
    if (!status) return;
    status->SetSendState(send_state_sending);
    status->SetStatusText(L"");
    status->SetStatusGif(kSendingGif);
    status->SetStatusAnimating(true);
    row->Invalidate();
}

void CBubbleChatCtl::OnEventRefreshImages(EventArgs& args) {
    const auto msg_id = std::static_pointer_cast<std::wstring>(args.spParam1);
    const auto keys = std::static_pointer_cast<std::list<std::wstring>>(args.spParam2);
    if (!msg_id || !keys) return;
    IRichItem* item = FindMsgItem(*this, *msg_id);
    // Receipt bubbles are text bubbles too.
    auto* text = dynamic_cast<CTextItem*>(item);
    if (!text) return;
    bool changed = false;
    // A picture is matched by its text against the listed keys. Pictures of the same message that
    // are not listed keep their state, and without a match there is no repaint.
    for (const auto& [position, piece] : text->Pieces()) {
        auto* picture = dynamic_cast<CImageOLEImpl*>(piece.get());
        if (!picture || std::find(keys->begin(), keys->end(), picture->text()) == keys->end()) continue;
        // The listed pictures did not reach the service: they show the failure mark.
        picture->set_load_state(picture_failed);
        changed = true;
    }
    if (changed) text->Invalidate();
}

void CBubbleChatCtl::OnEventMatchInfo(EventArgs& args) {
    const auto matches = std::static_pointer_cast<MatchList>(args.spParam1);
    const auto msg_id = std::static_pointer_cast<std::wstring>(args.spParam2);
    if (!matches || !msg_id) return;
    auto* text = dynamic_cast<CTextItem*>(FindMsgItem(*this, *msg_id));
    // The cast alone would also let in other kinds built on the text bubble, so the item type is
    // checked as well.
    if (!text || text->GetItemType() != item_type_text) return;
    MatchList& shown = text->Matches();
    // Matches are added to those already shown. Null entries are left out because the sort below
    // reads `start` from each one.
    for (const auto& match : *matches)
        if (match) shown.push_back(match);
    // The layout walks the matches in content order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
    // New matches can change the layout, so a plain Invalidate would not do: the row is marked and
    // its parent is asked to update.
    text->m_bNeedLayout = true;
    text->NeedParentUpdate();
}

void CBubbleChatCtl::OnEventGroupMembers(EventArgs& args) {
    // Ids arrive as numbers but are kept as decimal text, so 1205 is compared as "1205". The value
    // is cut to 32 bits first.
    const std::wstring tribe = std::to_wstring(static_cast<uint32_t>(args.wParam));
    if (m_nChatType != kTribeChat || tribe != m_strSessionId) return;
    for (const std::wstring& member : qel::talkpane::get_tribe_member_ids(tribe)) {
        std::wstring name;
        if (qel::talkpane::get_tribe_member_name(tribe, member, name)) UpdateUserName(member, name);
    }
}

void CBubbleChatCtl::OnEventContactInfoChanged(EventArgs& args) {
    const std::wstring user = std::to_wstring(static_cast<uint32_t>(args.wParam));
    UpdateUserName(user, SenderName(user, m_nChatType == kTribeChat));
}

void CBubbleChatCtl::OnEventUserInfoChanged() {
    const std::wstring user = qel::talkpane::get_my_id();
    // SenderName is asked only when the user's id is known, and an empty name is not passed on, so
    // it cannot blank the name on the rows.
    const std::wstring name = user.empty() ? std::wstring() : SenderName(user, m_nChatType == kTribeChat);
    if (!user.empty() && !name.empty()) UpdateUserName(user, name);
}

void CBubbleChatCtl::OnEventFaceChanged(EventArgs& args) {
    // The new picture's path comes as the host's text object in lparam.
    UpdateUserHead(std::to_wstring(static_cast<uint32_t>(args.wParam)), qel::kx::istr_text(args.lParam));
}

}  // namespace UiLib::RichUI
