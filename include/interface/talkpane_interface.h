#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The chat plug-in's interfaces ("idll.talkpane.dll") and the records it hands to other plug-ins
// on the toolkit's global event centre. Declaration order is slot order.

namespace parlo::types {
struct MessageItem;
}  // namespace parlo::types

namespace UiLib {
class CControlUI;
class VirtualWindowBase;
}  // namespace UiLib

namespace qel {

// The chat kinds of the chat plug-in and its callers.
enum echat_type : int32_t {
    e_single_chat = 0,
    e_ent_chat = 2,
    e_tribe_chat = 3,
    e_d2d_chat = 4,
    e_sys_msg = 5,
    e_busi_notice = 6,
    e_chat_type_end = 8,
};

}  // namespace qel

namespace qel::talkpane {

// Opens and closes conversations, puts call records and meeting signals into chats, shares
// links, downloads URL files and renders notice texts. One object per process; release does
// nothing.
class talkpane_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::talkpane_interface;

    virtual bool OpenChat(echat_type chat_type, const wchar_t* session_id, int32_t content_tab,
                          const wchar_t* draft_text) = 0;
    virtual void CloseChat(echat_type chat_type, const wchar_t* session_id) = 0;
    virtual bool OpenTribeChat(echat_type chat_type, const wchar_t* tribe_id, const wchar_t* page_url) = 0;
    virtual bool OpenChatBySearch(echat_type chat_type, const wchar_t* session_id, const wchar_t* key) = 0;
    virtual bool SendAudioCallRecord(echat_type chat_type, const wchar_t* session_id,
                                     const wchar_t* calling_id, int32_t call_result, int32_t call_time) = 0;
    virtual bool SendVideoCallRecord(echat_type chat_type, const wchar_t* session_id,
                                     const wchar_t* calling_id, int32_t call_result, int32_t call_time) = 0;
    virtual void ResetUnreadCount(echat_type chat_type, const wchar_t* session_id) = 0;
    virtual void SendmeetroomCommand(const wchar_t* session_id, uint32_t meeting_id, uint32_t enterprise_id,
                                     int32_t department_id, const wchar_t* picture_url,
                                     int32_t operation) = 0;
    virtual void ShareLink(const wchar_t* first, const wchar_t* second, const wchar_t* third,
                           const wchar_t* fourth, const wchar_t* fifth) = 0;
    virtual bool DownloadUrlFile(const wchar_t* url, std::wstring& local_path, const wchar_t* text,
                                 int32_t flag) = 0;
    virtual void SendwebmeetUserDefineMsg(int32_t video_id, int32_t op_code) = 0;
    virtual void GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem> message, std::wstring& text) = 0;
};

// Embeds the chat plug-in's message-history panel in a window of another plug-in. A new object
// per query. The host is the caller's window or page that hosts virtual windows: the panel is
// made from its paint manager and window and added as one of its virtual windows.
class msg_record_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::msg_record_interface;

    virtual bool create_record_panel(const wchar_t* container_name, UiLib::VirtualWindowBase* host_window,
                                     int32_t session_type, const wchar_t* session_id) = 0;
    virtual bool create_record_panel_in(UiLib::CControlUI* container, UiLib::VirtualWindowBase* host_window,
                                        int32_t session_type, const wchar_t* session_id) = 0;
    virtual bool load_session(int32_t session_type, const wchar_t* session_id) = 0;
    virtual bool reload_session(int32_t session_type, const wchar_t* session_id) = 0;
    virtual bool destroy_record_panel(UiLib::VirtualWindowBase* host_window) = 0;
};

// Payload of EVT_CHAT_TRAY_NOTIFY and EVT_CHAT_RECENT_NOTIFY: one chat's newest notice.
// `conference_signal`: the notice is a conference's meeting command (`is_conference_signal`),
// which a listed chat shows and which opens no chat of its own on the list.
struct tray_notice {
    int64_t recall_value = 0;
    std::wstring sender_id;
    bool business = false;
    bool mentions_me = false;
    bool needs_parse = false;
    int64_t time = 0;
    bool from_self = false;
    std::wstring text;
    int32_t unread_count = 0;
    std::wstring session_id;
    int32_t chat_type = 0;
    bool conference_signal = false;
};

// Payload of EVT_SESSION_UNREAD_CLEARED: a chat's last content and unread count (its
// `conference_signal` as the tray notice's).
struct session_summary {
    bool shown = false;
    std::wstring sender_id;
    bool needs_parse = false;
    uint8_t kind = 0;
    int64_t time = 0;
    bool from_self = false;
    std::wstring text;
    int32_t unread_count = 0;
    std::wstring session_id;
    int32_t chat_type = 0;
    bool conference_signal = false;
};

// Payload of EVT_RECENT_CONTACT_REMOVED: a session taken out of the recent list.
struct recent_contact_removed {
    std::wstring session_id;
    int32_t chat_type = 0;
};

// Payload of EVT_MEETING_PACKET_RECEIVED: a meeting signal from another user.
struct meeting_notice {
    int32_t DeptId = 0;
    uint32_t EnterId = 0;
    int32_t Op = 0;
    int64_t Timestamp = 0;
    std::wstring Sender;
    std::wstring ImgUrl;
    uint32_t MeetingId = 0;
};

}  // namespace qel::talkpane
