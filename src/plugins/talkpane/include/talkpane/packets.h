#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "interface/pub/chat_message.h"

// The chat plug-in's in-memory form of one chat message or chat event. Always made as one
// shared object and filled completely by the thread that makes it before it is handed on, so
// reading and changing a packet takes no lock.
namespace qel::talkpane {

// Type codes of PacketType.
enum packet_type : int32_t {
    packet_type_unknown = 0,
    packet_type_message = 1,
    packet_type_sign = 3,
    packet_type_audio_offline = 4,
    packet_type_video_offline = 5,
    packet_type_position = 6,
    packet_type_window_shake = 7,
    packet_type_online_file = 8,
    packet_type_offline_file = 9,
    packet_type_group_send_file = 10,
    packet_type_audio = 11,
    packet_type_video = 12,
    packet_type_link = 13,
    packet_type_revoke = 14,
    packet_type_meeting = 16,
    packet_type_forward = 17,
    packet_type_user_define_video_meeting = 18,
    packet_type_biz = 2000,
};

// A packet's one-line notice text and its two flags.
struct notice_text {
    std::wstring text;
    bool mentions_me = false;
    bool has_placeholders = false;
};

class packet_base {
public:
    explicit packet_base(int32_t type);
    virtual ~packet_base();
    packet_base(const packet_base&) = delete;
    packet_base& operator=(const packet_base&) = delete;

    // A fresh id from the bridge's id generator.
    virtual void renew_msg_id();
    // The header but SenderType; null does nothing.
    virtual void copy_from(const packet_base* other);

    std::wstring SenderId;
    int32_t SenderType = 1;
    std::wstring MsgId;
    int32_t PacketType;
    bool IsRecv = false;
    bool IsSync = false;
    bool IsSendOk = true;
    bool IsSelfSync = false;
    int64_t MsgTime = 0;
    std::wstring SessionId;
    int32_t SessionType = 0;
    // The notice the receive road made of the packet where it entered, read by every later step
    // (the store, the tray, the conversation's mention tip) so that none parses it again; null
    // for a packet that came another way.
    std::shared_ptr<const notice_text> Notice;
    // Kept with the packet; nothing enters it (see above).
    std::recursive_mutex Lock;
};

using packet_ptr = std::shared_ptr<packet_base>;

// The packet an event carries as its shared payload.
inline packet_ptr packet_of(const std::shared_ptr<void>& payload) {
    return std::static_pointer_cast<packet_base>(payload);
}

class packet_unknown : public packet_base {
public:
    packet_unknown() : packet_base(packet_type_unknown) {}
};

class packet_message : public packet_base {
public:
    explicit packet_message(int32_t type = packet_type_message) : packet_base(type) {}
    // copy_from, then the font fields, the flags and the shared element list.
    virtual void copy_message_from(const packet_base* other);

    std::wstring FontName = L"微软雅黑";
    int32_t FontSize = 14;
    int32_t FontColor = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool AtMe = false;
    std::list<parlo::types::RichTextElement> Elements;
};

class packet_sign : public packet_message {
public:
    packet_sign() : packet_message(packet_type_sign) {}
    virtual void copy_sign_from(const packet_base* other);

    int32_t SignState = 0;
};

struct forward_header {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    bool operator==(const forward_header&) const = default;
};

class packet_forward : public packet_message {
public:
    packet_forward() : packet_message(packet_type_forward) {}

    forward_header ForwardHeader;
    std::list<parlo::types::MessageItem> ForwardItems;
};

class packet_audio_offline : public packet_base {
public:
    packet_audio_offline() : packet_base(packet_type_audio_offline) {}

    std::wstring AudioUrl;
    int32_t Duration = 0;
    // 1 read, 3 not yet read.
    int32_t ReadState = 1;
};

class packet_video_offline : public packet_base {
public:
    packet_video_offline() : packet_base(packet_type_video_offline) {}

    std::wstring VideoUrl;
    std::wstring ImageUrl;
    int32_t VideoValue = 0;
    // 1 read, 3 not yet read, 5 sent by the user.
    int32_t ReadState = 5;
};

class packet_position : public packet_base {
public:
    packet_position() : packet_base(packet_type_position) {}

    std::wstring PlaceText;
    std::wstring PlaceText2;
    double CoordA = 0;
    double CoordB = 0;
};

class packet_window_shake : public packet_base {
public:
    packet_window_shake() : packet_base(packet_type_window_shake) {}
};

class packet_online_file : public packet_base {
public:
    packet_online_file() : packet_base(packet_type_online_file) {}
    // copy_from, then the transfer fields; null does nothing.
    void copy_online_from(const packet_base* other);

    int32_t OnlineState = 101;
    std::wstring Fid;
    bool IsFolder = false;
    std::wstring SrcFileName;
    std::wstring DstFileName;
    std::wstring IpAddress;
    int64_t FileSize = 0;
    int64_t FileTime = 0;
    int64_t FileOffset = 0;
    int64_t Version = 1;
};

class packet_base_offline : public packet_base {
public:
    explicit packet_base_offline(int32_t type) : packet_base(type) {}
    // copy_from, then the file fields; null does nothing.
    void copy_offline_from(const packet_base* other);

    std::wstring FileName;
    int64_t FileSize = 0;
    std::wstring FileUrl;
    std::wstring FileMd5;
    std::wstring LocalPath;
    // 0 none yet, 2 uploaded, 3 declined, 4 received.
    int32_t FileState = 0;
    std::wstring FileId;
    int32_t DownloadFailed = 0;
};

class packet_offline_file : public packet_base_offline {
public:
    packet_offline_file() : packet_base_offline(packet_type_offline_file) {}
};

class packet_group_send_file : public packet_base_offline {
public:
    packet_group_send_file() : packet_base_offline(packet_type_group_send_file) {}
};

class packet_media : public packet_base {
public:
    explicit packet_media(int32_t type) : packet_base(type) {}

    std::wstring Calling;
    int32_t OpCode = 1;
    int32_t CallTime = 0;
    bool IsRead = true;
};

class packet_audio : public packet_media {
public:
    packet_audio() : packet_media(packet_type_audio) {}
};

class packet_video : public packet_media {
public:
    packet_video() : packet_media(packet_type_video) {}
};

class packet_base_link : public packet_base {
public:
    packet_base_link() : packet_base(packet_type_link) {}
    // copy_from, then LinkKind and the six texts; null does nothing.
    virtual void copy_link_from(const packet_base* other);

    int32_t LinkKind = 0;
    std::wstring Title;
    std::wstring Text;
    std::wstring ImageUrl;
    std::wstring LinkUrl;
    std::wstring From;
    std::wstring LinkExtra;
};

class packet_link_share : public packet_base_link {};

class packet_revoke_msg : public packet_base {
public:
    packet_revoke_msg() : packet_base(packet_type_revoke) {}

    int64_t RecallValue = 0;
};

class packet_meeting : public packet_base {
public:
    packet_meeting() : packet_base(packet_type_meeting) {}

    uint32_t MeetingId = 0;
    std::wstring ImgUrl;
    std::wstring Sender;
    int64_t Timestamp = 0;
    // 0 invite, 1 agree, 2 reject.
    int32_t Op = 0;
    int32_t MsgType = 16;
    uint32_t EnterId = 0;
    int32_t DeptId = 0;
};

class packet_user_define_video_meeting : public packet_base {
public:
    packet_user_define_video_meeting() : packet_base(packet_type_user_define_video_meeting) {}

    int32_t OpCode = 0;
    int32_t VideoId = 0;
};

class packet_biz_msg : public packet_base {
public:
    packet_biz_msg() : packet_base(packet_type_biz) {}

    int32_t BizMsgType = 0;
    int32_t NoticeType = 0;
    std::wstring BizTypeCode;
    std::wstring EventCode;
    std::wstring BusinessId;
    std::wstring Summary;
    std::wstring BizData;
    std::wstring BizVersion;
    std::wstring MessageSource;
    int64_t SendTime = 0;
    std::wstring BizText1;
    std::wstring BizText2;
};

// A file packet (online, offline or group file) of its own with the same content and concrete
// type, for a thread other than the one that goes on changing the original; null for any other.
packet_ptr copy_file_packet(const packet_ptr& packet);

// The peer-to-peer state of a wire op_code (101..106 for 0..5, 107..110 for 256..259, else 0)
// and back (-1 for any other state).
int32_t online_state_of_op_code(int32_t op_code);
int32_t op_code_of_online_state(int32_t state);
// The offline-file state of a wire operation value (1 -> 2, 2 -> 3, 3 -> 4, else 0).
int32_t file_state_of_offline_op(int32_t operation);

}  // namespace qel::talkpane
