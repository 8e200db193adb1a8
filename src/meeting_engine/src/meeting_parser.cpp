#include "meeting_engine/meeting_parser.h"

#include <vector>

#include "meeting_engine/conf_codes.h"
#include "meeting_engine/meeting_protocol.h"

namespace qelconf::meeting {
namespace {

// Reads fields in order; every read first checks that it lies inside the packet and moves on only
// when it succeeds.
class field_reader {
public:
    field_reader(const std::uint8_t* begin, const std::uint8_t* end) : at_(begin), end_(end) {}

    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }
    bool at_tag(std::uint8_t t) const { return at_ < end_ && *at_ == t; }

    bool u16(tag t, std::uint16_t& value) {
        if (!at_tag(t) || left() < 3) return false;
        value = static_cast<std::uint16_t>(at_[1] << 8 | at_[2]);
        at_ += 3;
        return true;
    }
    bool i32(tag t, std::int32_t& value) {
        if (!at_tag(t) || left() < 5) return false;
        value = static_cast<std::int32_t>(get32(at_ + 1));
        at_ += 5;
        return true;
    }
    // A string: the NUL must be there, inside the packet.
    bool string(tag t, const char*& text, std::uint32_t& length) {
        if (!at_tag(t) || left() < 4) return false;
        const std::size_t size = static_cast<std::size_t>(at_[1] << 8 | at_[2]);
        if (size + 4 > left() || at_[3 + size] != 0) return false;
        text = reinterpret_cast<const char*>(at_ + 3);
        length = static_cast<std::uint32_t>(size);
        at_ += size + 4;
        return true;
    }
    // The header of a media packet: tag, user, timestamp and `extra` bytes more.
    bool media_header(tag t, std::int32_t& user, std::uint32_t& timestamp, std::size_t extra) {
        if (!at_tag(t) || left() < 9 + extra) return false;
        user = static_cast<std::int32_t>(get32(at_ + 1));
        timestamp = get32(at_ + 5);
        at_ += 9;
        return true;
    }
    std::uint8_t byte() { return *at_++; }
    // The rest of the packet after tag t; `minimum` bytes at least.
    bool rest(tag t, std::size_t minimum, const std::uint8_t*& data, std::size_t& length) {
        if (!at_tag(t) || left() - 1 < minimum) return false;
        data = at_ + 1;
        length = left() - 1;
        at_ = end_;
        return true;
    }

private:
    static std::uint32_t get32(const std::uint8_t* in) {
        return std::uint32_t{in[0]} << 24 | std::uint32_t{in[1]} << 16 | std::uint32_t{in[2]} << 8 | in[3];
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// Entries {id, name} while the next byte is the entry's first tag and both fields are valid.
std::vector<list_entry> read_list(field_reader& reader, tag id_tag, tag name_tag) {
    std::vector<list_entry> entries;
    entries.reserve(200);
    for (;;) {
        field_reader entry = reader;
        list_entry read{};
        if (!entry.i32(id_tag, read.id) || !entry.string(name_tag, read.name, read.length)) break;
        entries.push_back(read);
        reader = entry;
    }
    return entries;
}

// Failed answers: the code, and the text when one is there and valid.
bool dispatch_failure(std::uint16_t command, std::uint16_t seq, field_reader& reader,
                      IClientParserCallback& callback) {
    std::int32_t code = 0;
    if (!reader.i32(TAG_ERROR_CODE, code)) return false;
    const char* text = nullptr;
    std::uint32_t length = 0;
    if (!reader.string(TAG_ERROR_TEXT, text, length)) text = nullptr;
    switch (command) {
        case MT_LOGIN:
            callback.on_login_failed(seq, code, text);
            return true;
        case MT_ROOM_LIST:
            callback.on_room_list_failed(seq, code, text);
            return true;
        case MT_CREATE_ROOM:
            callback.on_create_room_failed(seq, code, text);
            return true;
        case MT_DELETE_ROOM:
            callback.on_delete_room_failed(seq, code, text);
            return true;
        case MT_ENTER_ROOM:
            callback.on_enter_room_failed(seq, code, text);
            return true;
        default:
            return false;
    }
}

bool dispatch_result(std::uint16_t command, std::uint16_t seq, field_reader& reader,
                     IClientParserCallback& callback) {
    std::int32_t id = 0;
    switch (command) {
        case MT_LOGIN:
            if (!reader.i32(TAG_USER_ID, id)) return false;
            callback.on_login_ok(seq, id);
            return true;
        case MT_ROOM_LIST: {
            const std::vector<list_entry> rooms = read_list(reader, TAG_ROOM_ID, TAG_ROOM_NAME);
            callback.on_room_list(seq, rooms.data(), rooms.size());
            return true;
        }
        case MT_CREATE_ROOM:
            if (!reader.i32(TAG_ROOM_ID, id)) return false;
            callback.on_create_room_ok(seq, id);
            return true;
        case MT_DELETE_ROOM:
            if (!reader.i32(TAG_ROOM_ID, id)) return false;
            callback.on_delete_room_ok(seq, id);
            return true;
        case MT_ENTER_ROOM: {
            const char* subject = nullptr;
            std::uint32_t length = 0;
            if (!reader.i32(TAG_ROOM_ID, id) || !reader.string(TAG_SUBJECT, subject, length)) return false;
            callback.on_enter_room_ok(seq, id, length, subject);
            return true;
        }
        default:
            return false;
    }
}

bool parse_response(field_reader& reader, IClientParserCallback& callback) {
    std::uint16_t seq = 0;
    std::uint16_t command = 0;
    if (!reader.u16(TAG_SEQ, seq) || !reader.u16(TAG_COMMAND, command)) return false;
    // The answers to subject and flag changes are of no interest, errors included.
    if (command == MT_SET_SUBJECT || command == MT_SET_FLAGS) return true;
    if (reader.left() == 0) return false;
    if (reader.at_tag(TAG_ERROR_CODE)) return dispatch_failure(command, seq, reader, callback);
    return dispatch_result(command, seq, reader, callback);
}

bool parse_body(std::uint8_t type, field_reader& reader, IBuffer* buffer, IClientParserCallback& callback) {
    std::int32_t id = 0;
    const char* text = nullptr;
    std::uint32_t length = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    switch (type) {
        case MT_RESPONSE:
            return parse_response(reader, callback);
        case MT_MEMBER_LIST: {
            const std::vector<list_entry> members = read_list(reader, TAG_USER_ID, TAG_USER_NAME);
            callback.on_member_list(members.data(), members.size());
            return true;
        }
        case MT_SPEAKERS: {
            std::int32_t ids[4] = {0, 0, 0, 0};
            for (std::int32_t& speaker : ids)
                if (!reader.i32(TAG_USER_ID, speaker)) break;
            callback.on_speakers(ids);
            return true;
        }
        case MT_AUDIO_CONFIG:
            if (!reader.i32(TAG_USER_ID, id) || !reader.rest(TAG_AUDIO_CONFIG, 1, data, size)) return false;
            callback.on_audio_config(id, data, size);
            return true;
        case MT_AUDIO_DATA: {
            audio_header header{};
            if (!reader.media_header(TAG_AUDIO_HEADER, header.user, header.timestamp, 0) ||
                !reader.rest(TAG_AUDIO_PAYLOAD, 0, data, size))
                return false;
            callback.on_audio_data(header, data, size, buffer);
            return true;
        }
        case MT_VIDEO_CONFIG:
            if (!reader.i32(TAG_USER_ID, id) || !reader.rest(TAG_VIDEO_CONFIG, 1, data, size)) return false;
            callback.on_video_config(id, data, size);
            return true;
        case MT_VIDEO_DATA: {
            video_header header{};
            if (!reader.media_header(TAG_VIDEO_HEADER, header.user, header.timestamp, 1)) return false;
            header.flags = reader.byte();
            if (!reader.rest(TAG_VIDEO_PAYLOAD, 0, data, size)) return false;
            callback.on_video_data(header, data, size, buffer);
            return true;
        }
        case MT_MEMBER_JOINED:
            if (!reader.i32(TAG_USER_ID, id) || !reader.string(TAG_USER_NAME, text, length)) return false;
            callback.on_member_joined(id, length, text);
            return true;
        case MT_MEMBER_LEFT:
            if (!reader.i32(TAG_USER_ID, id)) return false;
            callback.on_member_left(id);
            return true;
        case MT_SUBJECT_CHANGED: {
            std::int32_t room = 0;
            if (!reader.i32(TAG_ROOM_ID, room) || !reader.string(TAG_SUBJECT, text, length)) return false;
            callback.on_subject_changed(room, length, text);
            return true;
        }
        case MT_ROOM_REMOVED:
            if (!reader.i32(TAG_ROOM_ID, id)) return false;
            callback.on_room_removed(id);
            return true;
        default:
            return true;  // unknown types, keep-alives among them, are ignored
    }
}

}  // namespace

bool parse_server_packet(const std::uint8_t* packet, std::size_t size, IBuffer* buffer,
                         IClientParserCallback& callback) {
    bool valid = packet != nullptr && size >= HEADER_SIZE && packet[0] == 0 &&
                 static_cast<std::size_t>(packet[2] << 8 | packet[3]) == size - HEADER_SIZE;
    if (valid) {
        field_reader reader(packet + HEADER_SIZE, packet + size);
        valid = parse_body(packet[1], reader, buffer, callback);
    }
    if (!valid) callback.on_error(CONF_ERR_PROTOCOL);
    return valid;
}

}  // namespace qelconf::meeting
