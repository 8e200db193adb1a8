/*
 * Turns message packets into compact JSON bodies and fills packets back from parsed ones. The
 * writers chain calls on a temporary body_writer, so members appear in call order and finish
 * returns the text by value before the temporary goes away. The readers look up the same keys as
 * their writers, so a key renamed on one side has to be renamed on the other.
 */
#include "talkpane/custom_bodies.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

using wide_buffer = rapidjson::GenericStringBuffer<rapidjson::UTF32<wchar_t>>;
using wide_writer = rapidjson::Writer<wide_buffer, rapidjson::UTF32<wchar_t>, rapidjson::UTF32<wchar_t>>;

// Builds one compact object as wide text and hands it back as UTF-8.
class body_writer {
public:
    // The object is opened here and closed in finish, so the calls between them may add nothing
    // but key and value pairs.
    body_writer() : writer_(buffer_) { writer_.StartObject(); }

    body_writer& text(const wchar_t* key, const std::wstring& value) {
        writer_.Key(key);
        // The explicit length spares a scan for the terminator and keeps text with an embedded
        // null whole.
        writer_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    body_writer& int32(const wchar_t* key, int32_t value) {
        writer_.Key(key);
        writer_.Int(value);
        return *this;
    }
    body_writer& uint32(const wchar_t* key, uint32_t value) {
        writer_.Key(key);
        writer_.Uint(value);
        return *this;
    }
    body_writer& int64(const wchar_t* key, int64_t value) {
        writer_.Key(key);
        writer_.Int64(value);
        return *this;
    }
    // Ends the chain and may be called once, since it closes the object opened by the constructor.
    std::string finish() {
        writer_.EndObject();
        // GetSize counts bytes, so it is divided to get characters: with a four-byte wchar_t, the
        // text {} takes 8 bytes and gives 2.
        return to_narrow(std::wstring(buffer_.GetString(), buffer_.GetSize() / sizeof(wchar_t)));
    }

private:
    // Declared before writer_, which is built on it; members are initialised in this order.
    wide_buffer buffer_;
    wide_writer writer_;
};

// A member's 32-bit unsigned value (0 when missing or not an unsigned number).
uint32_t json_get_uint(const wjson_value& body, const wchar_t* key) {
    // FindMember needs body to be a JSON object. IsUint takes whole numbers from 0 to 4294967295,
    // so 3000000000 is read intact, while -1 or a quoted number gives 0.
    const auto found = body.FindMember(key);
    return found != body.MemberEnd() && found->value.IsUint() ? found->value.GetUint() : 0;
}

}  // namespace

// The state is stored as an operation code rather than directly, and read_online_file_body maps it
// back.
std::string write_online_file_body(const packet_online_file& packet) {
    return body_writer()
        .int32(L"op_code", op_code_of_online_state(packet.OnlineState))
        .text(L"fid", packet.Fid)
        .int32(L"is_folder", packet.IsFolder ? 1 : 0)
        .text(L"src_file_name", packet.SrcFileName)
        .text(L"dst_file_name", packet.DstFileName)
        .text(L"ip_address", packet.IpAddress)
        .int64(L"file_size", packet.FileSize)
        .int64(L"file_time", packet.FileTime)
        .int64(L"file_offset", packet.FileOffset)
        .int64(L"version", packet.Version)
        .finish();
}

std::string write_call_body(const packet_media& packet) {
    return body_writer()
        .text(L"calling", packet.Calling)
        .int32(L"op_code", packet.OpCode)
        .int32(L"time", packet.CallTime)
        .finish();
}

std::string write_meeting_body(const packet_meeting& packet) {
    return body_writer()
        .uint32(L"id", packet.MeetingId)
        .text(L"imgurl", packet.ImgUrl)
        .text(L"sender", packet.Sender)
        .int32(L"op", packet.Op)
        .int32(L"msgtype", packet.MsgType)
        .uint32(L"enterid", packet.EnterId)
        .int32(L"deptid", packet.DeptId)
        .int64(L"timestamp", packet.Timestamp)
        .finish();
}

std::string write_web_meeting_body(const packet_user_define_video_meeting& packet) {
    return body_writer().int32(L"VideoId", packet.VideoId).int32(L"OpCode", packet.OpCode).finish();
}

// The type member is fixed at 1; signstat is the one value taken from the packet.
std::string write_sign_extra(const packet_sign& packet) {
    return body_writer().int32(L"type", 1).int32(L"signstat", packet.SignState).finish();
}

// Overwrites just the fields carried in the body; others, such as the session and message ids,
// keep what the caller put there.
void read_online_file_body(const wjson_value& body, packet_online_file& packet) {
    packet.Fid = json_get_text(body, L"fid");
    packet.SrcFileName = json_get_text(body, L"src_file_name");
    packet.DstFileName = json_get_text(body, L"dst_file_name");
    packet.IpAddress = json_get_text(body, L"ip_address");
    packet.IsFolder = json_get_bool(body, L"is_folder");
    packet.FileSize = json_get_int64(body, L"file_size");
    packet.FileTime = json_get_int64(body, L"file_time");
    packet.FileOffset = json_get_int64(body, L"file_offset");
    packet.Version = json_get_int64(body, L"version");
    packet.OnlineState = online_state_of_op_code(json_get_int(body, L"op_code"));
}

void read_call_body(const wjson_value& body, packet_media& packet) {
    packet.Calling = json_get_text(body, L"calling");
    packet.OpCode = json_get_int(body, L"op_code");
    packet.CallTime = json_get_int(body, L"time");
}

void read_meeting_body(const wjson_value& body, packet_meeting& packet) {
    packet.MeetingId = json_get_uint(body, L"id");
    packet.ImgUrl = json_get_text(body, L"imgurl");
    packet.Sender = json_get_text(body, L"sender");
    packet.Op = json_get_int(body, L"op");
    packet.MsgType = json_get_int(body, L"msgtype");
    packet.EnterId = static_cast<uint32_t>(json_get_int(body, L"enterid"));
    packet.DeptId = json_get_int(body, L"deptid");
    packet.Timestamp = json_get_int64(body, L"timestamp");
}

void read_web_meeting_body(const wjson_value& body, packet_user_define_video_meeting& packet) {
    packet.VideoId = json_get_int(body, L"VideoId");
    packet.OpCode = json_get_int(body, L"OpCode");
}

}  // namespace qel::talkpane
