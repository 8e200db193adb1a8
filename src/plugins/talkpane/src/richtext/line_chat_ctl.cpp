/*
 * Shows a chat as a list of single-line text rows and logs the calls it receives as strings in
 * calls_. A packet becomes a CBubbleItem holding the packet and a kind; kind 0 marks tips and
 * revocation notices. Locating, removing and revoking go through FindMessageItem, which passes
 * over rows of kind 0. Several calls, such as those for member names, faces and highlights, are
 * logged and change no row.
 */
#include "talkpane/richtext/line_chat_ctl.h"

#include <algorithm>

#include "talkpane/notices.h"
#include "talkpane/packets.h"
#include "talkpane/session_lookups.h"
#include "uilib/paint_manager.h"

namespace UiLib::RichUI {

namespace {

std::wstring flag(bool value) {
    return value ? L"1" : L"0";
}

// One line for a packet: the sender's name and the packet's notice text.
std::wstring line_of(const std::shared_ptr<qel::talkpane::packet_base>& packet) {
    std::wstring text;
    // parse_notify_msg fills both flags, but the line needs just the text.
    bool mentions_me = false;
    bool placeholders = false;
    qel::talkpane::session_pack_manager::parse_notify_msg(packet, text, mentions_me, placeholders);
    // A packet without a sender gives the bare notice, with no ": " in front.
    if (packet->SenderId.empty()) return text;
    std::wstring sender = qel::talkpane::get_session_name(0, packet->SenderId);
    // An unknown name falls back to the sender's id, so the line still tells who wrote it.
    if (sender.empty()) sender = packet->SenderId;
    return sender + L": " + text;
}

// Kind of a row made for a file packet; other messages get 1 and notices 0.
constexpr int file_item_kind = 8;

}  // namespace

// The row shares ownership of the packet, so its id and sender stay readable for as long as the
// row exists.
CBubbleItem::CBubbleItem(std::shared_ptr<qel::talkpane::packet_base> packet, int kind)
    : packet_(std::move(packet)), kind_(kind) {
    SetFixedHeight(28);
}

void CBubbleItem::SetStatusMark(bool failed, const std::wstring& icon, const std::wstring& text) {
    failed_ = failed;
    status_icon_ = icon;
    status_text_ = text;
    Invalidate();
}

void CBubbleItem::SetFileIcon(const std::wstring& icon) {
    file_icon_ = icon;
    Invalidate();
}

// Writes the same field as SetStatusMark, so the later of the two calls decides the text.
void CBubbleItem::SetFileStatusText(const std::wstring& text) {
    status_text_ = text;
    Invalidate();
}

CLineChatCtl::CLineChatCtl() {
    SetMouseEnabled(true);
}

LPCTSTR CLineChatCtl::GetClass() const {
    return L"BubbleChatUI";
}

void CLineChatCtl::record(const std::wstring& call) {
    calls_.push_back(call);
}

void CLineChatCtl::InitSession(int32_t chat_type, const std::wstring& session_id,
                                 qel::kx::interface_base*) {
    chat_type_ = chat_type;
    session_id_ = session_id;
    record(L"InitSession(" + std::to_wstring(chat_type) + L", " + session_id + L")");
}

bool CLineChatCtl::InsertMessage(const std::shared_ptr<qel::talkpane::packet_base>& packet, bool own,
                                   bool second, int third, bool window_active, int last) {
    // A null packet is refused before logging, because the log line reads its MsgId. Such a call
    // leaves no trace in calls_.
    if (!packet) return false;
    record(L"InsertMessage(" + packet->MsgId + L", " + flag(own) + L", " + flag(second) + L", " +
           std::to_wstring(third) + L", " + flag(window_active) + L", " + std::to_wstring(last) + L")");
    const bool file = packet->PacketType == qel::talkpane::packet_type_offline_file ||
                      packet->PacketType == qel::talkpane::packet_type_group_send_file ||
                      packet->PacketType == qel::talkpane::packet_type_online_file;
    // Only the packet decides the row's kind and text; the other arguments go no further than the
    // log.
    auto* item = new CBubbleItem(packet, file ? file_item_kind : 1);
    item->SetText(line_of(packet).c_str());
    item->SetToolTip(packet->MsgId.c_str());
    return Add(item);
}

bool CLineChatCtl::InsertTipsMessage(const std::shared_ptr<qel::talkpane::packet_base>& packet,
                                       const std::wstring& text, int kind, int fourth, int last) {
    if (!packet) return false;
    record(L"InsertTipsMessage(" + text + L", " + std::to_wstring(kind) + L", " + std::to_wstring(fourth) +
           L", " + std::to_wstring(last) + L")");
    // Kind 0 keeps this row out of FindMessageItem, even when its packet has the same id as a real
    // message. The `kind` argument is merely logged.
    auto* item = new CBubbleItem(packet, 0);
    item->SetText(text.c_str());
    item->SetTextColor(0xFF999999);
    return Add(item);
}

bool CLineChatCtl::LocateMessage(const std::wstring& msg_id) {
    // One leading '#' is dropped, so "#42" and "42" find the same row, and the log shows "42" for
    // both.
    const std::wstring id = !msg_id.empty() && msg_id.front() == L'#' ? msg_id.substr(1) : msg_id;
    record(L"LocateMessage(" + id + L")");
    CBubbleItem* item = FindMessageItem(id);
    if (!item) return false;
    EnsureVisible(GetItemIndex(item));
    return true;
}

// Searches from the end, so of two rows with the same id the later one is found. Controls that are
// not CBubbleItem fail the cast and are skipped.
CBubbleItem* CLineChatCtl::FindMessageItem(const std::wstring& msg_id) const {
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<CBubbleItem*>(GetItemAt(i));
        if (item && item->item_kind() != 0 && item->packet()->MsgId == msg_id) return item;
    }
    return nullptr;
}

void CLineChatCtl::RemoveMessage(const std::wstring& msg_id) {
    record(L"RemoveMessage(" + msg_id + L")");
    if (CBubbleItem* item = FindMessageItem(msg_id)) Remove(item);
}

// Puts a grey notice where the message stood. The notice has kind 0, so revoking the same id again
// does not find it. For an unknown id the call is logged and the list stays as it is.
void CLineChatCtl::OnRevokeMessage(const std::wstring& msg_id, const std::wstring& session_id) {
    record(L"OnRevokeMessage(" + msg_id + L", " + session_id + L")");
    CBubbleItem* item = FindMessageItem(msg_id);
    if (!item) return;
    auto notice = std::make_shared<qel::talkpane::packet_revoke_msg>();
    notice->MsgId = msg_id;
    // The sender comes from the old row's packet, as the call brings none; line_of needs it to
    // name the person in the notice.
    notice->SenderId = item->packet()->SenderId;
    notice->SessionId = session_id;
    auto* line = new CBubbleItem(notice, 0);
    line->SetText(line_of(notice).c_str());
    line->SetTextColor(0xFF999999);
    // The index must be read while the old row is still in the list. After the removal the same
    // index is the gap the notice has to fill.
    const int index = GetItemIndex(item);
    Remove(item);
    AddAt(line, index);
}

// Empties the list as ClearMessages does, and also sets `live` again.
void CLineChatCtl::Reset() {
    record(L"Reset()");
    RemoveAll();
    live = true;
}

void CLineChatCtl::EndLoad() {
    record(L"EndLoad()");
    loading = false;
}

void CLineChatCtl::OnReachedEnd() {
    record(L"OnReachedEnd()");
}

// Rows keep the name they were built with, since line_of runs when a row is made.
void CLineChatCtl::UpdateMemberName(const std::wstring& user_id, const std::wstring& name) {
    record(L"UpdateMemberName(" + user_id + L", " + name + L")");
}

void CLineChatCtl::UpdateMemberFace(const std::wstring& user_id, const std::wstring& path) {
    record(L"UpdateMemberFace(" + user_id + L", " + path + L")");
}

void CLineChatCtl::ShowSessionListUpdate(const std::shared_ptr<void>&) {
    record(L"ShowSessionListUpdate()");
}

void CLineChatCtl::ClearMessages() {
    record(L"ClearMessages()");
    RemoveAll();
}

void CLineChatCtl::HighlightMessage(const std::wstring& msg_id) {
    record(L"HighlightMessage(" + msg_id + L")");
}

int CLineChatCtl::ScrollPos() const {
    return GetList() ? GetList()->GetScrollPos().cy : 0;
}

int CLineChatCtl::ScrollRange() const {
    return GetList() ? GetList()->GetScrollRange().cy : 0;
}

// True only for a row that lies wholly inside the view from top to bottom: one cut by an edge does
// not count, nor does one without height. The horizontal position is not looked at.
bool CLineChatCtl::IsItemVisible(const CBubbleItem* item) const {
    if (!item || !item->IsVisible()) return false;
    const RECT& view = GetPos();
    const RECT& rc = item->GetPos();
    return rc.top >= view.top && rc.bottom <= view.bottom && rc.bottom > rc.top;
}

}  // namespace UiLib::RichUI
