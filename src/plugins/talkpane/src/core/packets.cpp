/*
 * Fills, copies and duplicates chat packets, and translates the numeric codes of file transfers.
 * The typed copy methods take a base pointer, copy the shared header, and add the fields of their
 * own type when a dynamic_cast shows that the source has them. copy_file_packet builds on them to
 * duplicate a file packet under its concrete type. The code tables at the end are pure functions
 * without state.
 */
#include "talkpane/packets.h"

#include "talkpane/util.h"

namespace qel::talkpane {

packet_base::packet_base(int32_t type) : SenderId(get_my_id()), MsgId(new_msg_id()), PacketType(type) {}

packet_base::~packet_base() = default;

void packet_base::renew_msg_id() {
    MsgId = new_msg_id();
}

// The message id is copied too, so the copy answers to the same id until renew_msg_id gives it a
// new one. The rendered Notice is not among the copied fields. A null source leaves the packet as
// it was.
void packet_base::copy_from(const packet_base* other) {
    if (!other) return;
    SenderId = other->SenderId;
    MsgId = other->MsgId;
    PacketType = other->PacketType;
    IsRecv = other->IsRecv;
    IsSync = other->IsSync;
    IsSendOk = other->IsSendOk;
    IsSelfSync = other->IsSelfSync;
    MsgTime = other->MsgTime;
    SessionId = other->SessionId;
    SessionType = other->SessionType;
}

void packet_message::copy_message_from(const packet_base* other) {
    if (!other) return;
    copy_from(other);
    // The header is already copied at this point, so a source of another type gives a header-only
    // copy and the text fields keep their values.
    const auto* message = dynamic_cast<const packet_message*>(other);
    if (!message) return;
    FontName = message->FontName;
    FontSize = message->FontSize;
    FontColor = message->FontColor;
    Bold = message->Bold;
    Italic = message->Italic;
    Underline = message->Underline;
    AtMe = message->AtMe;
    Elements = message->Elements;
}

void packet_sign::copy_sign_from(const packet_base* other) {
    if (!other) return;
    // No direct copy_from call is needed here, because copy_message_from copies the header as
    // well.
    if (const auto* sign = dynamic_cast<const packet_sign*>(other)) SignState = sign->SignState;
    copy_message_from(other);
}

void packet_base_link::copy_link_from(const packet_base* other) {
    if (!other) return;
    copy_from(other);
    const auto* link = dynamic_cast<const packet_base_link*>(other);
    if (!link) return;
    LinkKind = link->LinkKind;
    Title = link->Title;
    Text = link->Text;
    ImageUrl = link->ImageUrl;
    LinkUrl = link->LinkUrl;
    From = link->From;
    LinkExtra = link->LinkExtra;
}

void packet_online_file::copy_online_from(const packet_base* other) {
    if (!other) return;
    copy_from(other);
    const auto* file = dynamic_cast<const packet_online_file*>(other);
    if (!file) return;
    OnlineState = file->OnlineState;
    Fid = file->Fid;
    IsFolder = file->IsFolder;
    SrcFileName = file->SrcFileName;
    DstFileName = file->DstFileName;
    IpAddress = file->IpAddress;
    FileSize = file->FileSize;
    FileTime = file->FileTime;
    FileOffset = file->FileOffset;
    Version = file->Version;
}

void packet_base_offline::copy_offline_from(const packet_base* other) {
    if (!other) return;
    copy_from(other);
    const auto* file = dynamic_cast<const packet_base_offline*>(other);
    if (!file) return;
    FileName = file->FileName;
    FileSize = file->FileSize;
    FileUrl = file->FileUrl;
    FileMd5 = file->FileMd5;
    LocalPath = file->LocalPath;
    FileState = file->FileState;
    FileId = file->FileId;
    DownloadFailed = file->DownloadFailed;
}

// Returns null for a null packet and for a packet that is none of the three file types, so callers
// must check the result.
packet_ptr copy_file_packet(const packet_ptr& packet) {
    const packet_base* source = packet.get();
    if (dynamic_cast<const packet_online_file*>(source)) {
        auto copy = std::make_shared<packet_online_file>();
        copy->copy_online_from(source);
        return copy;
    }
    std::shared_ptr<packet_base_offline> copy;
    if (dynamic_cast<const packet_offline_file*>(source)) copy = std::make_shared<packet_offline_file>();
    // This test runs even when the one before matched, so a source that passes both casts is
    // copied as the group type.
    if (dynamic_cast<const packet_group_send_file*>(source)) copy = std::make_shared<packet_group_send_file>();
    if (copy) copy->copy_offline_from(source);
    return copy;
}

// Two separate op code ranges map onto one run of states: 0 to 5 give 101 to 106, and 256 to 259
// give 107 to 110. Op code 258 becomes 107 + 2 = 109. Other codes give 0.
int32_t online_state_of_op_code(int32_t op_code) {
    if (op_code >= 0 && op_code <= 5) return 101 + op_code;
    if (op_code >= 256 && op_code <= 259) return 107 + (op_code - 256);
    return 0;
}

// Inverse of online_state_of_op_code: state 109 gives 256 + 2 = 258. An unknown state gives -1 and
// not 0, because 0 is a valid op code.
int32_t op_code_of_online_state(int32_t state) {
    if (state >= 101 && state <= 106) return state - 101;
    if (state >= 107 && state <= 110) return 256 + (state - 107);
    return -1;
}

int32_t file_state_of_offline_op(int32_t operation) {
    switch (operation) {
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 4;
        default:
            return 0;
    }
}

}  // namespace qel::talkpane
