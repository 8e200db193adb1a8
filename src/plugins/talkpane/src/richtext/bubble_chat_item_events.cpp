/*
 * Turns what a row reports into an action. OnItemEvent first copies the reporting row's message
 * id, time and sender into m_menu, then passes the report on by its action: a menu, the picture
 * viewer or a click. The click and menu methods read m_menu, so they rely on that copy having been
 * made for the same report. OnItemClick sorts clicks by hit kind and leaves buttons that neither
 * the check-more row nor a card claims to OnRowButton.
 */
#include <uilib/dispatcher.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>

#include "interface/callpad_interface.h"
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/picview_interface.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/mail_link.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/forward_item.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/media_items.h"
#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/shell_open.h"
#include "talkpane/richtext/sign_item.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/util.h"
#include "talkpane/window_forward_detail.h"

// What the rows report: the menu context is taken from the reporting row, a right click pops
// the menu of what was hit, a double click on a picture opens the viewer, a click acts.
namespace UiLib::RichUI {

namespace {

namespace local = qel::talkpane::events;
namespace ids = qel::kx::module_ids;

// Hit kind 0 is the head, 1 the message body and 2 a picture or emoticon. The others have no menu,
// which ShowItemMenu sees as nullptr.
const wchar_t* MenuFile(int hit_kind) {
    switch (hit_kind) {
        case 0:
            return L"talkpane\\menu_bubble_head.xml";
        case 1:
            return L"talkpane\\menu_bubble_message.xml";
        case 2:
            return L"talkpane\\menu_bubble_image.xml";
        default:
            return nullptr;
    }
}

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n\f\v");
    // Blank text ends here, since substr throws when its start is npos. Otherwise L"  ab\n" has
    // first 2 and last 3, which gives a length of 3 - 2 + 1 = 2 and the result L"ab".
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n\f\v") - first + 1);
}

// Gives -1 for null and for controls that are not rich items, so callers can compare the result
// with the item types without a null check.
int ItemType(CControlUI* control) {
    auto* item = dynamic_cast<IRichItem*>(control);
    return item ? item->GetItemType() : -1;
}

// The file a picture's report names when it is the reporting row's own copy of one of its
// pictures or emoticons (a download, the user's own picture, the catalogue's emoticon); empty
// otherwise. Viewing, copying and saving act on that file alone, never on a path a sender wrote.
std::wstring LocalPicture(CControlUI* sender, const std::wstring& data) {
    if (data.empty()) return {};
    // Only text rows have pieces, so a report from any other row ends in an empty path. The text
    // must equal that of a piece exactly.
    if (auto* text = dynamic_cast<CTextItem*>(sender))
        for (const auto& [position, piece] : text->Pieces())
            if (auto* image = dynamic_cast<CImageOLEImpl*>(piece.get()); image && image->text() == data) return data;
    return {};
}

// A picture (not an emoticon) of the reporting row whose copy is `path`.
bool IsViewablePicture(CControlUI* sender, const std::wstring& path) {
    // Stricter than LocalPicture, which accepts emoticons too: the piece's kind must be
    // kind_picture.
    if (auto* text = dynamic_cast<CTextItem*>(sender); text && !path.empty())
        for (const auto& [position, piece] : text->Pieces())
            if (piece && piece->kind() == kind_picture && piece->text() == path) return true;
    return false;
}

void CallBack(const std::wstring& number, bool video) {
    // The lambda holds its own copy of the number, so it does not depend on the caller's string
    // when it runs. Without the callpad module the click does nothing.
    Dispatcher::Invoke([number, video] {
        if (auto pad = qel::talkpane::ask_module<qel::callpad::icallpad>(ids::callpad)) {
            if (video)
                pad->video_call(number.c_str());
            else
                pad->voice_call(number.c_str());
        }
    });
}

}  // namespace

void CBubbleChatCtl::OnItemEvent(RichItemNotify& notify) {
    if (const auto* message = dynamic_cast<CMsgInfoBase*>(notify.sender)) {
        m_menu.msg_id = message->m_sMsgId;
        m_menu.msg_time = message->m_nMsgTime;
        m_menu.sender_id = message->m_sSenderId;
        m_menu.sender_name = message->m_sSenderName;
    } else {
        // A sender that is no message clears the fields, or a later menu command or resend would
        // act on the row that reported before it.
        m_menu.msg_id.clear();
        m_menu.msg_time = 0;
        m_menu.sender_id.clear();
        m_menu.sender_name.clear();
    }
    if (notify.action == 1) {
        ShowItemMenu(notify);
    } else if (notify.action == 2 && notify.hit_kind == 2) {
        // The viewer opens only for a message that is not being sent and for a path that belongs
        // to one of this row's own pictures.
        const auto* message = dynamic_cast<CMsgInfoBase*>(notify.sender);
        const auto* status = dynamic_cast<CMsgStatus*>(notify.sender);
        if (message && status && status->GetSendState() != send_state_sending &&
            IsViewablePicture(notify.sender, notify.data))
            OpenImageViewer(notify.data, message->m_sMsgId, message->m_nMsgTime);
    } else if (notify.action == 0) {
        OnItemClick(notify);
    }
}

void CBubbleChatCtl::ShowItemMenu(RichItemNotify& notify) {
    if (const auto* message = dynamic_cast<CMsgInfoBase*>(notify.sender)) m_menu.kind = message->m_nInfoKind;
    // Rows without a status part, and hits on the head, count as sent.
    m_menu.send_status = send_state_sent;
    if (notify.hit_kind == 1 || notify.hit_kind == 2) {
        if (const auto* status = dynamic_cast<CMsgStatus*>(notify.sender))
            m_menu.send_status = status->GetSendState();
        // Both conditions are needed: the user's own message that is still being sent gives false,
        // and so does a sent message from someone else.
        m_menu.own_sent =
            m_menu.sender_id == qel::talkpane::get_my_id() && m_menu.send_status == send_state_sent;
    }
    m_menu.picture_menu = notify.hit_kind == 2;
    // Cleared first and filled again only for a true picture, so an emoticon can be copied or
    // saved but offers nothing to view.
    m_menu.view_picture.clear();
    if (notify.hit_kind == 2) {
        m_menu.copy_picture = LocalPicture(notify.sender, notify.data);
        m_menu.save_path = m_menu.copy_picture;
        m_menu.copy_face_id = notify.text;
        m_menu.copy_face_text.clear();
        if (IsViewablePicture(notify.sender, m_menu.copy_picture)) m_menu.view_picture = m_menu.copy_picture;
    }
    const wchar_t* file = MenuFile(notify.hit_kind);
    if (!file) return;
    POINT at = notify.point;
    HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
    // The row reports the point in the window's client coordinates, while the menu is placed in
    // screen coordinates.
    if (window) ClientToScreen(window, &at);
    menu_keeper_.Popup(file, at, 1);
}

void CBubbleChatCtl::OnItemClick(RichItemNotify& notify) {
    const int type = ItemType(notify.sender);
    const auto* message = dynamic_cast<CMsgInfoBase*>(notify.sender);
    // Voice rows are handled first and leave at once, so a click on the body cannot reach the
    // branches below. A row without message data is played as the user's own.
    if (auto* voice = dynamic_cast<CVoiceItem*>(notify.sender); voice && notify.hit_kind == 1) {
        ToggleVoice(*voice, notify.data, message ? message->m_sMsgId : std::wstring(),
                    !message || message->m_bSelf);
        return;
    }
    // In the bundle view a click on a head opens no user card.
    if (notify.hit_kind == 0 && GetViewMode() != kBundleView) {
        if (auto cards = qel::talkpane::ask_module<qel::popkit::dlg_info_card_interface>(ids::popkit))
            cards->show_user_card(m_menu.sender_id.c_str(), 0);
    }
    // The check-more row's link, or the wheel's gesture at the top naming the row.
    const bool check_more =
        notify.sender &&
        (notify.sender->GetUserData() == L"check_more" ||
         (notify.sender->GetParent() && notify.sender->GetParent()->GetUserData() == L"check_more"));
    // The order matters: the check-more link is tried first, then OnCardButton, and OnRowButton
    // gets the click only when the card did not take it.
    if (notify.hit_kind == 7 && check_more)
        RequestOlderPage();
    else if (notify.hit_kind == 7 && !OnCardButton(notify))
        OnRowButton(notify);
    if (notify.hit_kind == 6 && notify.data == L"resend") {
        // The failure tip is hidden before the message is sent again. The id comes from m_menu,
        // which OnItemEvent filled from this same row.
        if (auto* status = dynamic_cast<CMsgStatus*>(notify.sender)) status->ShowSendFailTip(false);
        ResendMessage(m_menu.msg_id);
        return;
    }
    if (notify.hit_kind == 3) OpenWebAddress(Trimmed(notify.data));
    if (notify.hit_kind == 4) CallBack(Trimmed(notify.data), false);
    if (notify.hit_kind == 5) qel::talkpane::open_mail_address(notify.data);
    if (notify.hit_kind == 8) {
        if (notify.data == L"bottomtip" && m_pNewMsgTip) {
            // The tip goes away only when its message was found and scrolled to. Otherwise it
            // stays while the frame is asked to load messages.
            if (ScrollToMsg(m_pNewMsgTip->MsgId())) {
                EndDown();
                HideNewMsgTip();
            } else {
                // The announced message is not in this window: the frame loads the latest again.
                qel::talkpane::get_event_center().PostEvent(local::EVT_VIEW_LOAD_MESSAGES,
                                                            reinterpret_cast<WPARAM>(this));
            }
        }
        if (type == item_type_video && message) PlayVideo(notify.data, message->m_sMsgId, message->m_bSelf);
    }
}

void CBubbleChatCtl::OnRowButton(RichItemNotify& notify) {
    const int type = ItemType(notify.sender);
    const auto* message = dynamic_cast<CMsgInfoBase*>(notify.sender);
    if (type == item_type_text && notify.button_kind == kRetryButtonKind) {
        // The event is posted, so the text travels in a shared string of its own and not as a
        // pointer into the notification, which may be gone when the event is handled.
        qel::talkpane::get_event_center().PostEvent(local::EVT_CHAT_IMAGE_RETRY,
                                                    reinterpret_cast<WPARAM>(this), 0,
                                                    std::make_shared<std::wstring>(notify.data));
    } else if (type == item_type_text && notify.button_kind == 15) {
        on_reload_msg(m_menu.msg_id, message && message->m_bSelf, m_bTimeEveryMessage);
    } else if (type == item_type_call) {
        // Button 0 calls back by voice and button 1 by video, both to the conversation's id. The
        // unread mark below is cleared for whichever button was pressed.
        if (notify.button_kind == 0 || notify.button_kind == 1)
            CallBack(m_strSessionId, notify.button_kind == 1);
        auto* status = dynamic_cast<CMsgStatus*>(notify.sender);
        // The icon's name is searched for anywhere in the image text, so a folder in front of it
        // does not matter.
        if (status && status->GetStatusImage().find(L"icon_unread.png") != std::wstring::npos) {
            status->SetStatusImage(L"");
            notify.sender->Invalidate();
        }
    } else if (auto* bundle = dynamic_cast<CForwardMsgItem*>(notify.sender);
               bundle && notify.data == L"forward_detail") {
        // The detail window opens only when the stored record really is a ForwardMsgInfo. Both of
        // its times are cut to the day.
        if (const auto record =
                std::dynamic_pointer_cast<const qel::talkpane::ForwardMsgInfo>(bundle->m_pRecord))
            qel::talkpane::window_forward_detail::open(
                record->msg_id, bundle->m_aPackets, record->first_id, record->second_id,
                FormatTime(L"%Y/%m/%d", static_cast<uint64_t>(record->earliest_time)),
                FormatTime(L"%Y/%m/%d", static_cast<uint64_t>(record->latest_time)), record->forward_kind);
    } else if (auto* separator = dynamic_cast<CTimeItem*>(notify.sender);
               separator && notify.data == L"check_aroundmsg") {
        // The history panel hosting the view shows the messages around this one.
        for (size_t i = 0; i < separator->LinkCount(); ++i)
            if (CRichButton* link = separator->Link(i); link && link->GetUserData() == L"check_aroundmsg") {
                // The notification carries just the link and the word click, so the message id
                // travels as the link's name and must be set before SendNotify.
                link->SetName(separator->m_sMsgId.c_str());
                if (GetManager()) GetManager()->SendNotify(link, L"click");
            }
    } else if (notify.data == CSignItem::kConfirmButton) {
        on_script_sign(m_menu.msg_id);
    }
}

void CBubbleChatCtl::OpenImageViewer(const std::wstring& path, const std::wstring& msg_id, int64_t msg_time) {
    if (path.empty()) return;
    auto viewer = qel::talkpane::ask_module<qel::picview::picview_interface>(ids::picview);
    if (!viewer) return;
    qel::picview::chat_image_list pictures;
    // Only the bundle view hands over a picture list, gathered from its text and sign rows in row
    // order. Elsewhere the list stays empty and the viewer gets the path, session and message id.
    const bool bundle = GetViewMode() == kBundleView;
    if (bundle)
        for (int i = 0; i < GetCount(); ++i) {
            const int type = ItemType(GetItemAt(i));
            auto* text = dynamic_cast<CTextItem*>(GetItemAt(i));
            auto* message = dynamic_cast<CMsgInfoBase*>(GetItemAt(i));
            if ((type == item_type_text || type == item_type_sign) && text && message)
                pictures.push_back({message->m_sMsgId, text->GetImagePaths()});
        }
    // The viewer takes the time as two 32-bit halves, the low one first: 0x100000005 is passed as
    // 5 and 1. The unsigned type keeps the shift free of sign bits.
    const auto time = static_cast<uint64_t>(msg_time);
    viewer->open_chat_image(path.c_str(), pictures, m_strSessionId.c_str(), msg_id.c_str(),
                            m_nChatType == kTribeChat ? 2 : 1, bundle ? 4 : 0, 0, static_cast<uint32_t>(time),
                            static_cast<uint32_t>(time >> 32));
}

}  // namespace UiLib::RichUI
