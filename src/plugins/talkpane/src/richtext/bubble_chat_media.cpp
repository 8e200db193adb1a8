/*
 * Builds the chat view's rows for videos, voice messages and calls from their message records. The
 * three builders share one path: find the row by message id or create and place it, copy the
 * record's present state into it and, for a new row only, attach the record and announce the
 * insertion. A later change of state therefore goes through the same function as the first
 * showing. Each returns false when there is no record, no row or no place for the row.
 */
#include <QImageReader>

#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/call_item.h"
#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/media_items.h"

// Video, voice and call-record rows: each build shows the state its record has now (loading,
// available, failed, unread), so a finished download only builds the row again.
namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kLoadAnimation = L"talkpane\\bubble_chat\\load.gif";
constexpr const wchar_t* kUnreadMark = L"file='talkpane\\bubble_chat\\icon_unread.png'";
constexpr const wchar_t* kWarningMark = L"file='talkpane\\bubble_chat\\icon_warning_14.png'";

void StartLoading(CMsgStatus& status) {
    status.SetStatusGif(kLoadAnimation);
    status.SetStatusAnimating(true);
}

// The result text of a call by its code, empty for codes without one.
const wchar_t* CallResultKey(int result, bool own) {
    // The wording depends on whose call it was: result 3 reads as cancelled on an own call and as
    // cancelled by the other side otherwise. Result 2 has one text for both, and results 1 and 3
    // share a text when the call is not an own one.
    switch (result) {
        case 0:
            return own ? L"chat_content_other_callrefused" : L"chat_content_callrefused";
        case 1:
            return own ? L"chat_content_other_noresponse" : L"chat_content_other_callcancel";
        case 2:
            return L"chat_content_talktime";
        case 3:
            return own ? L"chat_content_callcancel" : L"chat_content_other_callcancel";
        case 4:
            return own ? L"chat_content_callfail" : L"chat_content_other_callfail";
        default:
            return nullptr;
    }
}

}  // namespace

// Minutes are neither padded nor turned into hours: 65 gives 1:05 and 3725 gives 62:05.
std::wstring LengthText(int seconds) {
    wchar_t text[32];
    swprintf(text, 32, L"%d:%02d", seconds / 60, seconds % 60);
    return text;
}

bool CBubbleChatCtl::AddVideoMsg(const std::shared_ptr<qel::talkpane::VedioChatMsgInfo>& record, bool own,
                                 bool history) {
    if (!record) return false;
    bool found = false;
    CVedioItem* item = FindOrCreate<CVedioItem>(*this, record->msg_id, found);
    if (!item) return false;
    // A row found by its id keeps its place. Only a new one is placed, and a refusal ends the
    // build before its fields are filled.
    if (!found && !PlaceNewItem(item, *record, own, history)) return false;
    // The side of the head follows the record's own flag, while placing, the nick rule and the
    // insertion notice use the own argument.
    FillHead(*item, *record, record->own ? side_own : side_other);
    item->m_sPicture = record->image_path;
    // The reader is asked for the dimensions only, without decoding the whole picture into an
    // image. An empty path or an unreadable file gives an invalid size, stored as 0 by 0.
    const QSize size = record->image_path.empty() ? QSize()
                                                  : QImageReader(QString::fromStdWString(record->image_path)).size();
    item->m_nPictureWidth = size.isValid() ? size.width() : 0;
    item->m_nPictureHeight = size.isValid() ? size.height() : 0;
    item->m_rcInsets = RECT{20, 10, 10, 10};
    item->SetFixedHeight(200);
    item->SetFixedWidth(0);
    ApplyNickRule(*item, own);
    // State 5 starts the loading animation; state 1 ends it and brings the length and the play
    // button. In any other state these stay as an earlier build left them.
    if (record->download_state == 5) {
        StartLoading(*item);
    } else if (record->download_state == 1) {
        item->SetStatusAnimating(false);
        item->m_sLengthText = LengthText(record->length);
        item->SetPlayButton(record->video_url);
    }
    if (found) {
        item->NeedUpdate();
    } else {
        // The record is attached before the insertion is announced; a row that was found already
        // has both behind it.
        item->SetMsgInfo(record);
        OnItemInserted(item, own, history, record->is_sync, record->is_self_sync);
    }
    NeedUpdate();
    return true;
}

bool CBubbleChatCtl::AddVoiceMsg(const std::shared_ptr<qel::talkpane::AudioChatMsgInfo>& record, bool own,
                                 bool history) {
    if (!record) return false;
    bool found = false;
    CVoiceItem* item = FindOrCreate<CVoiceItem>(*this, record->msg_id, found);
    if (!item) return false;
    if (!found && !PlaceNewItem(item, *record, own, history)) return false;
    // The label is the length followed by a double quote, so a length of 12 shows as 12".
    item->SetText((std::to_wstring(record->length) + L"\"").c_str());
    item->m_nDuration = record->length;
    FillHead(*item, *record, record->own ? side_own : side_other);
    ApplyNickRule(*item, own);
    item->m_nSpacing = 10;
    // The gap depends on whether the nick is shown, so it is read after the head is filled and the
    // nick rule applied.
    item->m_nNickGap = item->Head().NickShown() ? 5 : 0;
    item->m_sData = record->voice_url;
    item->SetAnimationStrip(record->own ? L"talkpane\\bubble_chat\\voice_right.png"
                                        : L"talkpane\\bubble_chat\\voice_left.png");
    // A rebuilt row may still carry the mark or animation of its former state. State 1 therefore
    // clears the image explicitly, state 3 sets the unread mark, and values not listed leave the
    // status alone.
    switch (record->read_state) {
        case 1:
        case 3:
            item->SetStatusAnimating(false);
            item->SetStatusImage(record->read_state == 3 ? kUnreadMark : L"");
            break;
        case 2:
            item->SetStatusAnimating(false);
            item->SetStatusImage(kWarningMark);
            break;
        case 5:
            StartLoading(*item);
            break;
        default:
            break;
    }
    item->m_nReadState = record->read_state;
    if (item->GetManager()) item->SetPlaying(false);
    if (!found) {
        item->SetMsgInfo(record);
        OnItemInserted(item, own, history, record->is_sync, record->is_self_sync);
    }
    NeedUpdate();
    return true;
}

bool CBubbleChatCtl::AddCallRecordMsg(const std::shared_ptr<qel::talkpane::MediaChatMsgInfo>& record, bool own,
                                      bool history) {
    if (!record) return false;
    bool found = false;
    CCallItem* item = FindOrCreate<CCallItem>(*this, record->msg_id, found);
    if (!item) return false;
    if (!found && !PlaceNewItem(item, *record, own, history)) return false;
    FillHead(*item, *record, record->own ? side_own : side_other);
    item->SetFixedHeight(100);
    item->SetFixedWidth(300);
    item->m_nOuterGap = device(10);
    item->m_nNickGap = 0;
    item->m_dwTextColor = 0xff232323;
    ApplyNickRule(*item, own);
    item->m_nCallKind = record->audio ? 0 : 1;
    // Audio calls use 0 for an own call and 1 for the other side's, video calls 3 and 4; the value
    // 2 is not given here.
    item->m_nIconKind = record->audio ? (record->own ? 0 : 1) : (record->own ? 3 : 4);
    // The call-back link is made once: a record shown again keeps it.
    const wchar_t* key = CallResultKey(record->result, record->own);
    // A result code without a text leaves the row without the call-back link as well.
    if (key && !found) {
        item->m_dwHotTextColor = 0xff008eff;
        item->SetCallText(bubble_texts::frame_text(key), bubble_texts::frame_text(L"chat_content_dialback"));
    }
    if (record->unread) {
        item->SetStatusImage(kUnreadMark);
        item->SetStatusImageSize(8, 8);
    }
    if (!found) {
        item->SetMsgInfo(record);
        OnItemInserted(item, own, history, record->is_sync, record->is_self_sync);
    }
    NeedUpdate();
    return true;
}

}  // namespace UiLib::RichUI
