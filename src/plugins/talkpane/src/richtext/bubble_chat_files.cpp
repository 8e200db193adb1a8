#include <filesystem>
#include <uilib/clipboard.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <winport/desktop_shell.h>

#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/file_helpers.h"
#include "talkpane/local_events.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/util.h"

// A file card's buttons: open the file or its folder, copy it, or have the conversation frame
// receive it (again, elsewhere). A local file that is gone leads to the download offer.
namespace UiLib::RichUI {

namespace {

namespace local = qel::talkpane::events;
using qel::talkpane::packet_base_offline;

// The desktop learns late (off the UI thread) that nothing took a path it had started to open:
// the user is told then, in a box of no window, as the card may be gone by that time.
winport::shell_failed SayWhenNothingOpened(const wchar_t* key) {
    return [said = bubble_texts::view_text(key), caption = bubble_texts::view_text(L"messagebox_prompt")] {
        MessageBoxW::ShowLater(said, caption, MessageBoxW::MBI_WARNING);
    };
}

bool Exists(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(qel::talkpane::to_narrow(path), error);
}

// The folder a download goes to, made with its parents when missing. Only an absolute local
// path names one: the download button carries the sender's address, which must not make
// folders under the working directory.
void MakeFolderOf(const std::wstring& path) {
    if (path.empty() || path.front() != L'/') return;
    const std::wstring folder = qel::talkpane::get_dir_path(path);
    std::error_code error;
    if (!folder.empty() && !qel::talkpane::is_directory(folder))
        std::filesystem::create_directories(qel::talkpane::to_narrow(folder), error);
}

// A new file packet in the transfer state of a download, with the cached one's sender, size and
// texts; its file id too, under which the finished download is stored and found when the
// message is read again.
template <class Packet>
std::shared_ptr<Packet> DownloadPacket(const packet_base_offline* cached, const std::wstring& msg_id) {
    auto packet = std::make_shared<Packet>();
    if (cached) {
        packet->SenderId = cached->SenderId;
        packet->MsgTime = cached->MsgTime;
        packet->FileId = cached->FileId;
        packet->FileSize = cached->FileSize;
        packet->FileName = cached->FileName;
        packet->FileUrl = cached->FileUrl;
        packet->FileMd5 = cached->FileMd5;
        packet->LocalPath = cached->LocalPath;
    }
    packet->MsgId = msg_id;
    packet->FileState = 2;
    return packet;
}

}  // namespace

void CBubbleChatCtl::OfferMissingFile(const std::wstring& path, const std::wstring& msg_id,
                                      const wchar_t* fallback_key) {
    const qel::talkpane::packet_ptr cached = qel::talkpane::data_manager::find_packet(msg_id);
    const int kind = cached ? cached->PacketType : 0;
    if (kind != qel::talkpane::packet_type_offline_file &&
        kind != qel::talkpane::packet_type_group_send_file) {
        if (!cached || kind == qel::talkpane::packet_type_online_file)
            bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(fallback_key));
        return;
    }
    if (bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"file_not_exist_need_download"),
                                  MessageBoxW::MBI_WARNING, MessageBoxW::MBB_OKCANCEL,
                                  bubble_texts::view_text(L"redownload_file").c_str()) != MessageBoxW::MBR_FIRST)
        return;
    MakeFolderOf(path);
    const auto* file = dynamic_cast<const packet_base_offline*>(cached.get());
    std::shared_ptr<packet_base_offline> packet;
    if (kind == qel::talkpane::packet_type_offline_file) {
        packet = DownloadPacket<qel::talkpane::packet_offline_file>(file, msg_id);
    } else {
        packet = DownloadPacket<qel::talkpane::packet_group_send_file>(file, msg_id);
        packet->SessionId = m_strSessionId;
    }
    qel::talkpane::get_event_center().SendEvent(local::EVT_BUBBLE_FILE_RECEIVE,
                                                static_cast<WPARAM>(m_nChatType),
                                                reinterpret_cast<LPARAM>(m_strSessionId.c_str()), packet);
}

void CBubbleChatCtl::OpenFile(const std::wstring& path, const std::wstring& msg_id) {
    if (Exists(path) && !qel::talkpane::is_directory(path)) {
        // The desktop shell: the type's application, else the file shown in its folder.
        if (!winport::shell_open(path, SayWhenNothingOpened(L"no_program_for_file")))
            bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"no_program_for_file"));
        return;
    }
    if (Exists(path)) {
        OpenFileFolder(path, msg_id);
        return;
    }
    OfferMissingFile(path, msg_id, L"file_not_exist");
}

void CBubbleChatCtl::OpenFileFolder(const std::wstring& path, const std::wstring& msg_id) {
    if (qel::talkpane::show_in_folder(path, SayWhenNothingOpened(L"no_file_manager"))) return;
    if (Exists(path) || Exists(qel::talkpane::get_dir_path(path)))
        bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"no_file_manager"));
    else
        OfferMissingFile(path, msg_id, L"folder_not_exist");
}

void CBubbleChatCtl::CopyFileToClipboard(const std::wstring& path, const std::wstring& msg_id) {
    if (!Exists(path)) {
        OfferMissingFile(path, msg_id, L"file_not_exist");
        return;
    }
    if (!OpenClipboard()) return;
    const bool copied = EmptyClipboard() && SetClipboardFiles({path});
    CloseClipboard();
    if (copied)
        bubble_texts::show_prompt(GetManager(), bubble_texts::filled(bubble_texts::view_section, L"copy_file_success",
                                                                     qel::talkpane::get_file_name(path)));
}

void CBubbleChatCtl::DownloadFile(const std::wstring& path, const std::wstring& msg_id) {
    const qel::talkpane::packet_ptr cached = qel::talkpane::data_manager::find_packet(msg_id);
    if (!cached) return;
    MakeFolderOf(path);
    const auto* file = dynamic_cast<const packet_base_offline*>(cached.get());
    if (!file) return;
    // Whatever the cached kind, the download is an offline file's.
    auto packet = DownloadPacket<qel::talkpane::packet_offline_file>(file, msg_id);
    qel::talkpane::get_event_center().SendEvent(local::EVT_BUBBLE_FILE_RECEIVE,
                                                static_cast<WPARAM>(m_nChatType),
                                                reinterpret_cast<LPARAM>(m_strSessionId.c_str()), packet);
}

namespace {

// Receive-again and save-as: a group file in a tribe, else an offline file, its texts from the
// card (`all`: the local path and the file id too).
std::shared_ptr<packet_base_offline> CardPacket(int32_t chat_type, const std::wstring& session_id,
                                                const CFileRichItem& card, const std::wstring& msg_id,
                                                bool all) {
    const bool group = chat_type != 0 && chat_type != 4;
    std::shared_ptr<packet_base_offline> packet;
    if (group) {
        std::shared_ptr<qel::talkpane::packet_group_send_file> cached;
        qel::talkpane::data_manager::QueryCache(msg_id, cached);
        packet = DownloadPacket<qel::talkpane::packet_group_send_file>(nullptr, msg_id);
        packet->SessionId = session_id;
        if (cached) {
            packet->SenderId = cached->SenderId;
            packet->MsgTime = cached->MsgTime;
        }
    } else {
        std::shared_ptr<qel::talkpane::packet_offline_file> cached;
        qel::talkpane::data_manager::QueryCache(msg_id, cached);
        packet = DownloadPacket<qel::talkpane::packet_offline_file>(nullptr, msg_id);
        if (cached) {
            packet->SenderId = cached->SenderId;
            packet->MsgTime = cached->MsgTime;
        }
    }
    packet->FileSize = card.m_nFileSize;
    packet->FileName = card.m_sFileName;
    packet->FileUrl = card.m_sDownloadUrl;
    packet->FileMd5 = card.m_sFileText1;
    if (all) {
        packet->LocalPath = card.m_sLocalPath;
        packet->FileId = card.m_sFileId;
    }
    return packet;
}

}  // namespace

void CBubbleChatCtl::ReceiveFileAgain(const CFileRichItem& card, const std::wstring& msg_id) {
    qel::talkpane::get_event_center().SendEvent(local::EVT_BUBBLE_FILE_RECEIVE,
                                                static_cast<WPARAM>(m_nChatType),
                                                reinterpret_cast<LPARAM>(m_strSessionId.c_str()),
                                                CardPacket(m_nChatType, m_strSessionId, card, msg_id, true));
}

void CBubbleChatCtl::SaveFileAs(const CFileRichItem& card, const std::wstring& msg_id) {
    qel::talkpane::get_event_center().SendEvent(local::EVT_BUBBLE_FILE_SAVE_AS,
                                                static_cast<WPARAM>(m_nChatType),
                                                reinterpret_cast<LPARAM>(m_strSessionId.c_str()),
                                                CardPacket(m_nChatType, m_strSessionId, card, msg_id, false));
}

}  // namespace UiLib::RichUI
