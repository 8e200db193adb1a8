#pragma once

#include <cstddef>
#include <cstdint>

// The meeting server's wire format: a 4-byte header (0, packet type, 16-bit body length, big-endian)
// and a body of tagged fields. Strings are a 16-bit length, the bytes and a NUL the length does not
// count; "rest" values run to the end of the packet.
namespace qelconf::meeting {

inline constexpr std::uint32_t PROTOCOL_VERSION = 0x20180115;
inline constexpr std::size_t HEADER_SIZE = 4;
inline constexpr std::size_t MAX_BODY = 0xFFFF;

enum tag : std::uint8_t {
    TAG_ERROR_CODE = 0x01,
    TAG_ERROR_TEXT = 0x02,
    TAG_VERSION = 0x05,
    TAG_COMMAND = 0x06,
    TAG_SEQ = 0x07,
    TAG_USER_NAME = 0x11,
    TAG_USER_ID = 0x12,
    TAG_MEDIA_FLAGS = 0x13,
    TAG_LEVEL = 0x14,
    TAG_AUDIO_HEADER = 0x15,
    TAG_VIDEO_HEADER = 0x16,
    TAG_AUDIO_PAYLOAD = 0x17,
    TAG_VIDEO_PAYLOAD = 0x18,
    TAG_AUDIO_CONFIG = 0x19,
    TAG_VIDEO_CONFIG = 0x20,
    TAG_ROOM_NAME = 0x21,
    TAG_ROOM_ID = 0x22,
    TAG_SUBJECT = 0x23,
    TAG_ROOM_FLAG = 0x24,
};

enum packet_type : std::uint8_t {
    MT_LOGIN = 0x01,
    MT_RESPONSE = 0x02,
    MT_KEEPALIVE = 0x08,
    MT_ROOM_LIST = 0x11,
    MT_CREATE_ROOM = 0x12,
    MT_DELETE_ROOM = 0x13,
    MT_ENTER_ROOM = 0x14,
    MT_MEMBER_LIST = 0x15,
    MT_SPEAKERS = 0x16,
    MT_SET_SUBJECT = 0x17,
    MT_SET_FLAGS = 0x18,
    MT_AUDIO_LEVEL = 0x19,
    MT_AUDIO_CONFIG = 0x20,
    MT_AUDIO_DATA = 0x21,
    MT_VIDEO_CONFIG = 0x30,
    MT_VIDEO_DATA = 0x31,
    MT_MEMBER_JOINED = 0x50,
    MT_MEMBER_LEFT = 0x51,
    MT_SUBJECT_CHANGED = 0x52,
    MT_ROOM_REMOVED = 0x58,
};

// Media flags: bit 1 is always set by the client.
inline constexpr std::uint16_t FLAG_MICROPHONE = 0x0001;
inline constexpr std::uint16_t FLAG_ALWAYS = 0x0002;
inline constexpr std::uint16_t FLAG_CAMERA = 0x0008;

// Video frame flags: the client sends 7 for key frames and 3 for others; bit 2 marks a key frame.
inline constexpr std::uint8_t VIDEO_FLAGS_KEY = 7;
inline constexpr std::uint8_t VIDEO_FLAGS_OTHER = 3;
inline constexpr std::uint8_t VIDEO_FLAG_KEY_BIT = 0x04;

// The video format record: a 4-byte marker, then four big-endian 32-bit values.
inline constexpr std::size_t VIDEO_FORMAT_RECORD_SIZE = 20;
inline constexpr std::uint8_t VIDEO_FORMAT_MARKER[4] = {0x20, 0x18, 0x01, 0x01};

struct video_format_record {
    std::uint32_t codec;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t extra;  // copied unchanged from the camera frame's format
};

void write_video_format_record(const video_format_record& record, std::uint8_t out[VIDEO_FORMAT_RECORD_SIZE]);
// True when the bytes are longer than 19 and start with the marker; otherwise the format is unknown.
bool read_video_format_record(const std::uint8_t* data, std::size_t length, video_format_record& out);

}  // namespace qelconf::meeting
