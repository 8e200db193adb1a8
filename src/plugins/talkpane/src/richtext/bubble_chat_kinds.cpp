/*
 * Turns packets of the file, link, location, video, voice, call and meeting kinds into rows. Each
 * method casts the packet to its kind and returns false when that fails, fills a record, and
 * passes it to the matching Add method; meetings become a notice line instead. Link icons, video
 * and voice go through MediaPath, whose empty result means there is no usable local file, and the
 * video and voice states are chosen from that.
 */
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "interface/pub/iim_im.h"
#include "talkpane/file_helpers.h"
#include "talkpane/media_folders.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/util.h"

// The preparation step of each message kind: its view record, with local paths, download and read
// states and the transfer status text resolved, handed to the kind's builder.
namespace UiLib::RichUI {

bool StartsWithHttp(const std::wstring& text) {
    // Guards the four index reads below. Only the prefix counts and case does not, so both "HTTP"
    // and "https" addresses pass.
    if (text.size() < 4) return false;
    return std::towlower(text[0]) == L'h' && std::towlower(text[1]) == L't' && std::towlower(text[2]) == L't' &&
           std::towlower(text[3]) == L'p';
}

// Finds the local file for an address, or gives an empty path. A web address goes straight to the
// lookup by media kind. From another sender, L"/home/a.png" is refused while L"a.png" is looked
// up; for the user's own message an existing full path is returned as it stands.
std::wstring CBubbleChatCtl::MediaPath(const std::wstring& address, int kind, bool own) {
    // A local address of another sender would point the row at any file of this computer: it
    // counts only as a plain name inside the account's media folder.
    if (!StartsWithHttp(address)) {
        const bool plain = qel::talkpane::is_plain_file_name(address);
        if (own && !plain && qel::talkpane::file_exists(address)) return address;
        if (!own && !plain) return {};
    }
    return qel::talkpane::resolve_media_path(address, kind);
}

bool CBubbleChatCtl::InsertFileMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!packet) return false;
    auto record = std::make_shared<qel::talkpane::FileChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    record->own = own;
    if (packet->PacketType == qel::talkpane::packet_type_online_file) {
        const auto online = std::dynamic_pointer_cast<qel::talkpane::packet_online_file>(packet);
        if (!online) return false;
        record->file_name = qel::talkpane::get_file_name(online->SrcFileName);
        record->file_size = online->FileSize;
        record->size_text = qel::talkpane::format_file_size(online->FileSize);
        record->file_text1 = online->Fid;
        std::wstring path = online->SrcFileName;
        // Of the online transfer states only 107 and 109 make a row. The others return true with
        // nothing added, so true does not mean that a row exists.
        if (online->OnlineState == 107) {
            // A path is relative when it has no leading slash and no colon: L"a.txt" is moved into
            // the receive folder, while L"/tmp/a.txt" and L"C:\\a.txt" stay as they are. This must
            // come before the status text, which shows the path.
            const bool relative = !path.empty() && path.front() != L'/' && path.find(L':') == std::wstring::npos;
            if ((m_bTimeEveryMessage || history) && relative) path = qel::talkpane::inside_receive_folder(path);
            record->completed = true;
            record->status_text = bubble_texts::filled(bubble_texts::view_section, L"me_offline_recv_success", path);
        } else if (online->OnlineState == 109) {
            record->status_text = bubble_texts::view_text(L"me_send_online_success");
        } else {
            return true;
        }
        record->local_path = path;
        return AddFileMsg(record, own, history);
    }
    const auto offline = std::dynamic_pointer_cast<qel::talkpane::packet_base_offline>(packet);
    if (!offline) return false;
    record->file_name = offline->FileName;
    record->file_size = offline->FileSize;
    record->download_url = offline->FileUrl;
    record->file_text1 = offline->FileMd5;
    record->file_id = offline->FileId;
    record->local_path = offline->LocalPath;
    // A size of zero leaves the size text unset, so the card does not show a zero size.
    if (offline->FileSize > 0) record->size_text = qel::talkpane::format_file_size(offline->FileSize);
    const bool group = packet->PacketType == qel::talkpane::packet_type_group_send_file;
    // Failure is tested before the other states: a packet with FileState 2 and DownloadFailed 1
    // shows the failure text, not success.
    if (offline->DownloadFailed != 0 || offline->FileState == 5) {
        record->completed = false;
        record->status_text = bubble_texts::filled(bubble_texts::view_section, L"me_download_file_fail", record->file_name);
    } else if (offline->FileState == 2) {
        record->completed = true;
        record->status_text = bubble_texts::view_text(!own  ? L"he_upload_file_success"
                                                        : group ? L"me_send_group_file_success"
                                                                : L"me_upload_file_success");
        // The transfer can be complete although the file is not on this computer, so completed
        // stays true and only local_copy is dropped.
        if (!qel::talkpane::file_exists(record->local_path)) record->local_copy = false;
    } else if (offline->FileState == 6) {
        // Same texts as state 2, but without the group wording and without the look at the disk.
        record->completed = true;
        record->status_text = bubble_texts::view_text(own ? L"me_upload_file_success" : L"he_upload_file_success");
    } else if (offline->FileState == 4) {
        record->completed = true;
        // The name is taken again from the local path, so the card shows the name under which the
        // file was stored, which may differ from the one sent.
        record->file_name = qel::talkpane::get_file_name(record->local_path);
        record->status_text = bubble_texts::filled(bubble_texts::view_section, L"me_offline_recv_success", record->local_path);
    } else if (offline->FileState == 3) {
        record->completed = false;
        record->status_text = bubble_texts::view_text(L"me_cancel_recv_offline");
    }
    // A state outside 2 to 6 with no failure also arrives here and still gets its row, just
    // without a status text from this method.
    return AddFileMsg(record, own, history);
}

bool CBubbleChatCtl::InsertLinkMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    // The cast of a null packet gives null too, so this one test covers both a missing packet and
    // one of another kind. The record is built only after it.
    if (!std::dynamic_pointer_cast<qel::talkpane::packet_base_link>(packet)) return false;
    auto record = std::make_shared<qel::talkpane::LinkChatMsg>(packet);
    record->tribe = m_nChatType == kTribeChat;
    record->own = own;
    const std::wstring icon = MediaPath(record->icon_url, kImageMedia, own);
    // A media path is a file found just now: no second look.
    if (!icon.empty()) record->icon_path = icon;
    return AddLinkMsg(record, own, history);
}

bool CBubbleChatCtl::InsertLocationMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!std::dynamic_pointer_cast<qel::talkpane::packet_position>(packet)) return false;
    auto record = std::make_shared<qel::talkpane::LocationChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    return AddLocationMsg(record, own, history);
}

bool CBubbleChatCtl::InsertVideoMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!std::dynamic_pointer_cast<qel::talkpane::packet_video_offline>(packet)) return false;
    auto record = std::make_shared<qel::talkpane::VedioChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    record->own = own;
    // The still frame is looked up first, and the video only once the frame is there. Both present
    // gives state 1. Whichever is missing first decides otherwise: 5 when its address is on the
    // web and can still be fetched, 2 when it is not. A frame on disk with a web video therefore
    // gives 5.
    const std::wstring frame = MediaPath(record->image_url, kVideoMedia, own);
    if (!frame.empty()) {
        record->image_path = frame;
        const std::wstring video = MediaPath(record->video_url, kVideoMedia, own);
        if (!video.empty()) {
            // The address in the record is replaced by the local path, so the row gets a file to
            // play.
            record->video_url = video;
            record->download_state = 1;
        } else {
            record->download_state = StartsWithHttp(record->video_url) ? 5 : 2;
        }
    } else {
        record->download_state = StartsWithHttp(record->image_url) ? 5 : 2;
    }
    // A fetch that failed comes back marked so: it shows failed, not loading again.
    if (std::static_pointer_cast<qel::talkpane::packet_video_offline>(packet)->ReadState == 2) record->download_state = 2;
    return AddVideoMsg(record, own, history);
}

bool CBubbleChatCtl::InsertVoiceMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!std::dynamic_pointer_cast<qel::talkpane::packet_audio_offline>(packet)) return false;
    auto record = std::make_shared<qel::talkpane::AudioChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    record->own = own;
    const std::wstring voice = MediaPath(record->voice_url, kAudioMedia, own);
    if (!voice.empty()) {
        record->voice_url = voice;
        // With the voice file at hand, the read state stays as the record brought it, except in
        // this view of remote records, where it is set to 1.
        if (m_bTimeEveryMessage && m_nRemoteRecord == 1) record->read_state = 1;
    } else {
        const bool failed = std::static_pointer_cast<qel::talkpane::packet_audio_offline>(packet)->ReadState == 2;
        // State 5 needs both a web address and no earlier failure. Anything else without a local
        // file is 2.
        record->read_state = StartsWithHttp(record->voice_url) && !failed ? 5 : 2;
    }
    return AddVoiceMsg(record, own, history);
}

bool CBubbleChatCtl::InsertCallRecordMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    const auto call = std::dynamic_pointer_cast<qel::talkpane::packet_media>(packet);
    if (!call) return false;
    // Inserting the row already reports the other side's call as read, when the im service is
    // present. The call does not wait for an answer.
    if (!own && !call->IsRead && qel::talkpane::services().im)
        qel::talkpane::services().im->UpdateExtendDataAsync(call->MsgId, R"({"IsRead":true})");
    auto record = std::make_shared<qel::talkpane::MediaChatMsgInfo>(packet);
    record->tribe = m_nChatType == kTribeChat;
    record->own = own;
    // Taken from the packet's own flag, which this method leaves alone, so the row still shows
    // unread although the call was just reported as read. It applies to results 3 and 4 of a call
    // from the other side.
    if ((record->result == 3 || record->result == 4) && !own && !m_bTimeEveryMessage) record->unread = !call->IsRead;
    // Voice and video calls share one packet base, so the derived type tells them apart.
    record->audio = std::dynamic_pointer_cast<qel::talkpane::packet_audio>(packet) != nullptr;
    return AddCallRecordMsg(record, own, history);
}

bool CBubbleChatCtl::InsertMeetingMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    const auto meeting = std::dynamic_pointer_cast<qel::talkpane::packet_meeting>(packet);
    if (!meeting) return false;
    static const wchar_t* const keys[][2] = {{L"content_video_meeting_i_invite", L"content_video_meeting_he_invite"},
                                             {L"content_video_meeting_i_agree", L"content_video_meeting_he_agree"},
                                             {L"content_video_meeting_i_reject", L"content_video_meeting_he_reject"}};
    // The range check must stay ahead of the lookup, because Op is the row index into the table.
    // The column is 0 for the user and 1 for the other side: Op 1 from the other side picks
    // content_video_meeting_he_agree.
    if (meeting->Op < 0 || meeting->Op > 2) return false;
    return InsertNoticeMsg(packet, bubble_texts::frame_text(keys[meeting->Op][own ? 0 : 1]), 2, history, false);
}

}  // namespace UiLib::RichUI
