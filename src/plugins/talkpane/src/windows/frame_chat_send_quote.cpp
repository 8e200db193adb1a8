// Quoting a message of the conversation into the input box.
#include <QString>
#include <uilib/event_center.h>

#include "interface/talkpane_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/data_manager.h"
#include "talkpane/face_manager.h"
#include "talkpane/frame_chat.h"
#include "talkpane/media_folders.h"
#include "talkpane/packets.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

constexpr size_t kQuotedNameLength = 199;
constexpr int kDashPairs = 32;

std::u16string utf16(const std::wstring& text) {
    return QString::fromStdWString(text).toStdU16String();
}

}  // namespace

// wParam carries the message id and lParam the session id, both as text. A window's event reaches
// its other frames too, so the session id picks the one that is meant.
void frame_chat::OnQuoteRequest(UiLib::EventArgs& args) {
    const auto* msg_id = reinterpret_cast<const wchar_t*>(args.wParam);
    const auto* session = reinterpret_cast<const wchar_t*>(args.lParam);
    if (!msg_id || !session || !*msg_id || !*session || GetSessionId() != session) return;
    // A packet that is gone or is not a chat message yields null and nothing is quoted.
    if (auto packet = std::dynamic_pointer_cast<packet_message>(data_manager::find_packet(msg_id)))
        QuoteMessage(packet);
}

// Appends the quote in order: an opening bracket with the sender, the message's elements, then the
// closing bracket and a dashed line. Scanning is off throughout, so an "@" within the quote opens
// no list.
void frame_chat::QuoteMessage(const std::shared_ptr<packet_message>& packet) {
    if (!input_ || !packet) return;
    if (chat_type_ == qel::e_tribe_chat && is_member_talk_forbidden(GetSessionId(), get_my_id())) return;
    input_scan_ = false;
    std::wstring sender;
    if (chat_type_ == qel::e_tribe_chat) {
        std::pair<std::wstring, std::wstring> member;
        if (GetMemberName(packet->SenderId, member)) sender = member.second;
    } else {
        // In a single chat the sender is either the user or the peer, and the session's name is
        // the peer's.
        sender = packet->SenderId == get_my_id() ? get_session_name(qel::e_single_chat, get_my_id())
                                                 : get_session_name(chat_type_, GetSessionId());
    }
    sender = sender.substr(0, kQuotedNameLength);

    const long end = input_->GetTextLength();
    // The caret moves to the end first, so a draft already in the box stays in front of the quote.
    input_->SetSel(end, end);
    input_->ReplaceSel(utf16(L"[" + sender + L"："), false);
    for (const parlo::types::RichTextElement& element : packet->Elements) {
        switch (element.type) {
            case parlo::types::RichTextElementType::Text:
                if (element.text) input_->ReplaceSel(utf16(element.text->text), false);
                break;
            case parlo::types::RichTextElementType::At:
                // The object takes the member's name from the group; the message's is the fallback.
                if (element.at)
                    insert_mention_object(std::to_wstring(element.at->userId), element.at->userNick);
                break;
            case parlo::types::RichTextElementType::Face:
                if (!element.face) break;
                // A face the manager does not know is left out of the quote.
                if (const face_entry* face = face_manager::instance().find(element.face->faceId))
                    input_->InsertImage(face->path, face->id);
                break;
            case parlo::types::RichTextElementType::Image:
                if (!element.image) break;
                // Only a picture with a local path can be inserted; -1 is passed since it has no
                // face id.
                if (const std::wstring local = resolve_media_path(element.image->url, 0); !local.empty())
                    input_->InsertImage(local, -1);
                break;
        }
    }
    std::wstring rule;
    // 32 rounds of two characters make a line of 64.
    for (int i = 0; i < kDashPairs; ++i) rule += L"- ";
    input_->ReplaceSel(utf16(L"]\n" + rule + L"\n"), false);
    FocusInput();
    // No path may return between switching the scan off and this line, or mentions would stop
    // working in the box.
    input_scan_ = true;
}

}  // namespace qel::talkpane
