/*
 * Finds the pictures, voice, video and link icons of a chat packet that have no local copy,
 * downloads them in the background and feeds the result back into the message list. StartDownloads
 * picks a starter by packet type, and the starter copies the packet and the chat type before its
 * worker runs. The worker calls Fetch, writes the outcome into its copy and posts that copy
 * through PostDownloaded. OnMediaDownloaded takes the event, finds the row by message id and
 * inserts the copy. The view pointer travels along only to tell which view the event is for.
 */
#include <map>
#include <uilib/event_center.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "notice_pictures/picture_downloads.h"
#include "talkpane/data_manager.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/worker_threads.h"

// Media a message carries by address are fetched on the plug-in's tracked worker threads, each
// on its own copy of the packet; after a fetch the copy comes back to the view (event 23844 on
// the toolkit's centre) and the row is built again with the local file.
namespace UiLib::RichUI {

namespace {

namespace ui = qel::kx::ui_events;
using qel::notice_pictures::loggable_address;

// The toolkit's posted events carry no pointer beside a payload: the view rides as the second
// payload, which owns nothing.
void PostDownloaded(const CBubbleChatCtl* view, int32_t chat_type, const qel::talkpane::packet_ptr& copy,
                    bool history) {
    // The empty deleter makes releasing the last reference harmless to the view; a plain
    // shared_ptr would delete it. The const_cast is needed because the payload is a pointer to
    // non-const void.
    std::shared_ptr<void> target(const_cast<CBubbleChatCtl*>(view), [](void*) {});
    // OnMediaDownloaded reads these back by position: the copy from spParam1, the view from
    // spParam2 and the history flag from lParam, so both ends must change together.
    EventCenter::GetInstance().PostEvent(ui::EVT_MESSAGE_IMAGE_DOWNLOADED, static_cast<WPARAM>(chat_type),
                                         history ? 1 : 0, copy, target);
}

// An address that doesn't start with http fails here without a download attempt, and callers
// handle that like a failed download. They use only the bool; path is just the output slot that
// the download call needs.
bool Fetch(const std::wstring& url, int kind, std::wstring& path) {
    return StartsWithHttp(url) && qel::talkpane::file_upload_utils::download_url_file(url, path, kind, L"", 0);
}

// The state lives inside the picture's extData, not in a field of its own. The callers here write
// 0 for a picture that is available locally and 2 for one whose fetch failed.
void SetStatus(parlo::types::ImageMessage& image, int32_t status) {
    qel::talkpane::data_manager::json_swap_status(image.extData, status);
}

// A copy of a text or receipt packet whose picture elements are the copy's own, so the worker
// writes their states without touching the packet the view shows.
std::shared_ptr<qel::talkpane::packet_message> MessageCopy(const qel::talkpane::packet_ptr& packet) {
    std::shared_ptr<qel::talkpane::packet_message> copy;
    // A receipt is copied as a packet_sign so that it keeps its own type; the result is still
    // handled through the packet_message base.
    if (packet->PacketType == qel::talkpane::packet_type_sign) {
        auto sign = std::make_shared<qel::talkpane::packet_sign>();
        sign->copy_sign_from(packet.get());
        copy = sign;
    } else {
        copy = std::make_shared<qel::talkpane::packet_message>();
        copy->copy_message_from(packet.get());
    }
    // Copying the elements alone would leave both packets pointing at the same ImageMessage, and
    // SetStatus on one would change the other.
    for (parlo::types::RichTextElement& element : copy->Elements)
        if (element.image) element.image = std::make_shared<parlo::types::ImageMessage>(*element.image);
    return copy;
}

// Runs on the worker and goes through the pictures in order, posting after each fetch attempt, so
// pictures can appear one by one. With two different addresses to fetch, the view gets two events,
// the first sent before the second download begins.
void DownloadMessageImages(const CBubbleChatCtl* view, int32_t chat_type,
                           const std::shared_ptr<qel::talkpane::packet_message>& copy, bool own, bool history) {
    std::map<std::wstring, int32_t> handled;
    for (parlo::types::RichTextElement& element : copy->Elements) {
        if (element.type != parlo::types::RichTextElementType::Image || !element.image ||
            element.image->url.empty())
            continue;
        const std::wstring& url = element.image->url;
        if (!CBubbleChatCtl::MediaPath(url, kImageMedia, own).empty()) {
            SetStatus(*element.image, 0);
            QEL_LOG_INFO(L"CBubbleChatCtl::download_message_image url=%ls is exist1!", loggable_address(url).c_str());
            continue;
        }
        // Remembers results by address within this one message. If an address appears twice and
        // its first fetch failed, there is still no local copy, so the second element takes state
        // 2 from the map instead of trying the download again.
        if (const auto known = handled.find(url); known != handled.end()) {
            SetStatus(*element.image, known->second);
            QEL_LOG_INFO(L"CBubbleChatCtl::download_message_image url=%ls is exist2!", loggable_address(url).c_str());
            continue;
        }
        std::wstring path;
        const bool fetched = Fetch(url, kImageMedia, path);
        QEL_LOG_INFO(L"CBubbleChatCtl::download_message_image download_file url=%ls b=%d!",
                     loggable_address(url).c_str(), fetched ? 1 : 0);
        const int32_t state = fetched ? 0 : 2;
        SetStatus(*element.image, state);
        handled[url] = state;
        // The UI thread gets a snapshot of its own: this worker goes on writing the next pictures'
        // states into `copy`.
        PostDownloaded(view, chat_type, MessageCopy(copy), history);
    }
}

// Some picture of the message is fetched: an http address without a local copy. Messages without
// one start no worker.
bool HasPictureToFetch(const qel::talkpane::packet_ptr& packet, bool own) {
    const auto* message = dynamic_cast<const qel::talkpane::packet_message*>(packet.get());
    if (!message) return false;
    for (const parlo::types::RichTextElement& element : message->Elements)
        if (element.type == parlo::types::RichTextElementType::Image && element.image &&
            StartsWithHttp(element.image->url) && CBubbleChatCtl::MediaPath(element.image->url, kImageMedia, own).empty())
            return true;
    return false;
}

}  // namespace

// The packet is dereferenced at once and must not be null. Packet types without a case start no
// download.
void CBubbleChatCtl::StartDownloads(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    switch (packet->PacketType) {
        case qel::talkpane::packet_type_message:
        case qel::talkpane::packet_type_sign:
            StartImageDownload(packet, own, history);
            break;
        case qel::talkpane::packet_type_audio_offline:
            StartVoiceDownload(packet, own, history);
            break;
        case qel::talkpane::packet_type_video_offline:
            StartVideoDownload(packet, own, history);
            break;
        case qel::talkpane::packet_type_link:
            StartLinkIconDownload(packet, own, history);
            break;
        default:
            break;
    }
}

void CBubbleChatCtl::StartImageDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!HasPictureToFetch(packet, own)) return;
    const int32_t chat_type = m_nChatType;
    // Copied before the worker starts, so the worker never reads the packet that was passed in.
    auto copy = MessageCopy(packet);
    qel::talkpane::worker_threads().start(
        [this, chat_type, copy, own, history] { DownloadMessageImages(this, chat_type, copy, own, history); });
}

void CBubbleChatCtl::StartVoiceDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    const auto voice = std::dynamic_pointer_cast<qel::talkpane::packet_audio_offline>(packet);
    // Nothing is started, and no event is posted, when the audio already has a local copy.
    if (!voice || !MediaPath(voice->AudioUrl, kAudioMedia, own).empty()) return;
    const int32_t chat_type = m_nChatType;
    auto copy = std::make_shared<qel::talkpane::packet_audio_offline>();
    copy->copy_from(voice.get());
    copy->AudioUrl = voice->AudioUrl;
    copy->Duration = voice->Duration;
    copy->ReadState = voice->ReadState;
    qel::talkpane::worker_threads().start([this, chat_type, copy, history] {
        std::wstring path;
        // A failed fetch sets ReadState to 2; after a successful one the value copied from the
        // original packet stays.
        if (!Fetch(copy->AudioUrl, kAudioMedia, path)) copy->ReadState = 2;
        PostDownloaded(this, chat_type, copy, history);
    });
}

void CBubbleChatCtl::StartVideoDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    const auto video = std::dynamic_pointer_cast<qel::talkpane::packet_video_offline>(packet);
    if (!video) return;
    const int32_t chat_type = m_nChatType;
    auto copy = std::make_shared<qel::talkpane::packet_video_offline>();
    copy->copy_from(video.get());
    copy->VideoUrl = video->VideoUrl;
    copy->ImageUrl = video->ImageUrl;
    copy->VideoValue = video->VideoValue;
    copy->ReadState = video->ReadState;
    // Both lookups are done before the worker starts, which then needs only the two flags. There
    // is no early return when both files are local: the worker then skips both fetches, sets
    // ReadState to 1 and posts.
    const bool frame_local = !MediaPath(video->ImageUrl, kVideoMedia, own).empty();
    const bool video_local = !MediaPath(video->VideoUrl, kVideoMedia, own).empty();
    qel::talkpane::worker_threads().start([this, chat_type, copy, history, frame_local, video_local] {
        std::wstring path;
        // Without its first frame the video itself is not fetched.
        bool fetched = frame_local || Fetch(copy->ImageUrl, kVideoMedia, path);
        // Example: the frame is local, so fetched starts true; the video is missing and its
        // download fails, so fetched turns false, ReadState becomes 2 and IsSendOk is cleared.
        if (fetched) fetched = video_local || Fetch(copy->VideoUrl, kVideoMedia, path);
        copy->ReadState = fetched ? 1 : 2;
        if (!fetched) copy->IsSendOk = false;
        PostDownloaded(this, chat_type, copy, history);
    });
}

void CBubbleChatCtl::StartLinkIconDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    const auto link = std::dynamic_pointer_cast<qel::talkpane::packet_base_link>(packet);
    if (!link || !MediaPath(link->ImageUrl, kImageMedia, own).empty()) return;
    const int32_t chat_type = m_nChatType;
    auto copy = std::make_shared<qel::talkpane::packet_link_share>();
    copy->copy_link_from(link.get());
    qel::talkpane::worker_threads().start([this, chat_type, copy, history] {
        std::wstring path;
        // The result is ignored because the copy carries no state for the icon; the event is
        // posted either way.
        Fetch(copy->ImageUrl, kImageMedia, path);
        PostDownloaded(this, chat_type, copy, history);
    });
}

void CBubbleChatCtl::OnMediaDownloaded(EventArgs& args) {
    // Events from the centre may be meant for another view, so the address is compared, without
    // being dereferenced, before anything else is done.
    if (args.spParam2.get() != static_cast<void*>(this)) return;
    const auto packet = qel::talkpane::packet_of(args.spParam1);
    if (!packet) return;
    const int index = FindMsgIndex(*this, packet->MsgId);
    // The row may have gone while the download ran; the result is then dropped instead of adding
    // the message again.
    if (index < 0) return;
    const auto* head = dynamic_cast<CHeadNickBase*>(GetItemAt(index));
    // The side is taken from the existing row, since the event doesn't carry it. A row that isn't
    // a CHeadNickBase counts as not own.
    InsertMessage(packet, head && head->GetSide() == side_own, true, args.lParam != 0, false, false);
}

}  // namespace UiLib::RichUI
