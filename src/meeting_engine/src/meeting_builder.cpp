#include "meeting_engine/meeting_builder.h"

#include <cstring>
#include <vector>

#include "meeting_engine/meeting_protocol.h"

namespace qelconf::meeting {
namespace {

// One packet under construction: the header, then fields while they fit the body's capacity.
class packet_buffer {
public:
    packet_buffer(packet_type type, std::size_t body_capacity) : bytes_(HEADER_SIZE) {
        bytes_.reserve(HEADER_SIZE + body_capacity);
        capacity_ = body_capacity;
        bytes_[1] = type;
    }

    packet_buffer& u8(std::uint8_t value) { return put(&value, 1); }
    packet_buffer& u16(std::uint16_t value) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value)};
        return put(bytes, 2);
    }
    packet_buffer& u32(std::uint32_t value) {
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        return put(bytes, 4);
    }
    packet_buffer& field16(tag t, std::uint16_t value) { return u8(t).u16(value); }
    packet_buffer& field32(tag t, std::uint32_t value) { return u8(t).u32(value); }
    packet_buffer& string(tag t, std::string_view text) {
        if (text.size() > 0xFFFF || body_size() + 4 + text.size() > capacity_) {
            ok_ = false;
            return *this;
        }
        u8(t).u16(static_cast<std::uint16_t>(text.size())).put(text.data(), text.size());
        return u8(0);
    }

    // The finished packet, announcing `payload` more bytes that follow it; nothing when a field
    // did not fit or the body length cannot announce the whole.
    const std::vector<std::uint8_t>* finish(std::size_t payload = 0) {
        if (!ok_ || payload > MAX_BODY - body_size()) return nullptr;
        const std::size_t body = body_size() + payload;
        bytes_[2] = static_cast<std::uint8_t>(body >> 8);
        bytes_[3] = static_cast<std::uint8_t>(body);
        return &bytes_;
    }

private:
    std::size_t body_size() const { return bytes_.size() - HEADER_SIZE; }
    packet_buffer& put(const void* data, std::size_t length) {
        if (!ok_ || body_size() + length > capacity_) {
            ok_ = false;
            return *this;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + length);
        return *this;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_;
    bool ok_ = true;
};

// Room for the fixed-size requests.
constexpr std::size_t SMALL_BODY = 16;

// A packet built whole, in one writer section.
bool send_whole(ClientPacketBuilder::IWriter& writer, packet_buffer& packet) {
    const std::vector<std::uint8_t>* bytes = packet.finish();
    if (!bytes) return false;
    writer.begin();
    writer.write(bytes->data(), bytes->size());
    writer.end();
    return true;
}

}  // namespace

bool ClientPacketBuilder::login(std::uint16_t seq, std::string_view user_name) {
    packet_buffer packet(MT_LOGIN, LOGIN_BODY);
    packet.field16(TAG_SEQ, seq).field32(TAG_VERSION, PROTOCOL_VERSION).string(TAG_USER_NAME, user_name);
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::room_list(std::uint16_t seq) {
    packet_buffer packet(MT_ROOM_LIST, SMALL_BODY);
    packet.field16(TAG_SEQ, seq);
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::create_room(std::uint16_t seq, std::string_view name, bool flag,
                                      std::string_view subject) {
    packet_buffer packet(MT_CREATE_ROOM, CREATE_ROOM_BODY);
    packet.field16(TAG_SEQ, seq)
        .string(TAG_ROOM_NAME, name)
        .field16(TAG_ROOM_FLAG, flag ? 1 : 0)
        .string(TAG_SUBJECT, subject);
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::delete_room(std::uint16_t seq, std::int32_t room) {
    packet_buffer packet(MT_DELETE_ROOM, SMALL_BODY);
    packet.field16(TAG_SEQ, seq).field32(TAG_ROOM_ID, static_cast<std::uint32_t>(room));
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::enter_room(std::uint16_t seq, std::int32_t room, std::uint16_t media_flags) {
    packet_buffer packet(MT_ENTER_ROOM, SMALL_BODY);
    packet.field16(TAG_SEQ, seq)
        .field32(TAG_ROOM_ID, static_cast<std::uint32_t>(room))
        .field16(TAG_MEDIA_FLAGS, media_flags);
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::set_subject(std::uint16_t seq, std::int32_t room, std::string_view subject) {
    packet_buffer packet(MT_SET_SUBJECT, SET_SUBJECT_BODY);
    packet.field16(TAG_SEQ, seq)
        .field32(TAG_ROOM_ID, static_cast<std::uint32_t>(room))
        .string(TAG_SUBJECT, subject);
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::set_flags(std::uint16_t seq, std::uint16_t media_flags) {
    packet_buffer packet(MT_SET_FLAGS, SMALL_BODY);
    packet.field16(TAG_SEQ, seq).field16(TAG_MEDIA_FLAGS, media_flags);
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::audio_level(std::int32_t level) {
    packet_buffer packet(MT_AUDIO_LEVEL, SMALL_BODY);
    packet.field32(TAG_LEVEL, static_cast<std::uint32_t>(level));
    return send_whole(writer_, packet);
}

bool ClientPacketBuilder::keepalive() {
    packet_buffer packet(MT_KEEPALIVE, 0);
    return send_whole(writer_, packet);
}

namespace {

// A media packet: the fixed part (header and fields up to the payload tag), then the payload, in
// one writer section so that the two stay contiguous.
bool send_media(ClientPacketBuilder::IWriter& writer, packet_buffer& fixed, const void* payload,
                std::size_t length) {
    if (payload == nullptr && length != 0) return false;
    const std::vector<std::uint8_t>* bytes = fixed.finish(length);
    if (!bytes) return false;
    writer.begin();
    writer.write(bytes->data(), bytes->size());
    if (length != 0) writer.write(payload, length);
    writer.end();
    return true;
}

}  // namespace

bool ClientPacketBuilder::audio_data(std::int32_t user, std::uint32_t timestamp, const void* frame,
                                     std::size_t length) {
    packet_buffer fixed(MT_AUDIO_DATA, SMALL_BODY);
    fixed.field32(TAG_AUDIO_HEADER, static_cast<std::uint32_t>(user)).u32(timestamp).u8(TAG_AUDIO_PAYLOAD);
    return send_media(writer_, fixed, frame, length);
}

bool ClientPacketBuilder::video_data(std::int32_t user, std::uint32_t timestamp, bool key_frame,
                                     const void* frame, std::size_t length) {
    packet_buffer fixed(MT_VIDEO_DATA, SMALL_BODY);
    fixed.field32(TAG_VIDEO_HEADER, static_cast<std::uint32_t>(user))
        .u32(timestamp)
        .u8(key_frame ? VIDEO_FLAGS_KEY : VIDEO_FLAGS_OTHER)
        .u8(TAG_VIDEO_PAYLOAD);
    return send_media(writer_, fixed, frame, length);
}

bool ClientPacketBuilder::video_config(std::int32_t user, const void* record, std::size_t length) {
    packet_buffer fixed(MT_VIDEO_CONFIG, SMALL_BODY);
    fixed.field32(TAG_USER_ID, static_cast<std::uint32_t>(user)).u8(TAG_VIDEO_CONFIG);
    return send_media(writer_, fixed, record, length);
}

}  // namespace qelconf::meeting
