#pragma once

#include <cstddef>
#include <cstdint>

namespace qelconf {
class IBuffer;
}

namespace qelconf::meeting {

// One entry of a room or member list. The name points into the packet: it is valid only during
// the call that hands it over.
struct list_entry {
    std::int32_t id;
    std::uint32_t length;  // bytes of the name, without its NUL
    const char* name;
};

struct audio_header {
    std::int32_t user;
    std::uint32_t timestamp;
};

struct video_header {
    std::int32_t user;
    std::uint32_t timestamp;
    std::uint8_t flags;
};

// What the parser found in one packet, called on the thread that parses. Texts of failed answers
// are null when the answer carries none (or an invalid one); strings point into the packet.
class IClientParserCallback {
public:
    virtual void on_error(std::int32_t code) = 0;
    virtual void on_login_ok(std::uint16_t seq, std::int32_t user_id) = 0;
    virtual void on_login_failed(std::uint16_t seq, std::int32_t code, const char* text) = 0;
    virtual void on_create_room_ok(std::uint16_t seq, std::int32_t room) = 0;
    virtual void on_create_room_failed(std::uint16_t seq, std::int32_t code, const char* text) = 0;
    virtual void on_delete_room_ok(std::uint16_t seq, std::int32_t room) = 0;
    virtual void on_delete_room_failed(std::uint16_t seq, std::int32_t code, const char* text) = 0;
    virtual void on_enter_room_ok(std::uint16_t seq, std::int32_t room, std::uint32_t subject_length,
                                  const char* subject) = 0;
    virtual void on_enter_room_failed(std::uint16_t seq, std::int32_t code, const char* text) = 0;
    virtual void on_room_list(std::uint16_t seq, const list_entry* entries, std::size_t count) = 0;
    virtual void on_room_list_failed(std::uint16_t seq, std::int32_t code, const char* text) = 0;
    virtual void on_member_list(const list_entry* entries, std::size_t count) = 0;
    virtual void on_speakers(const std::int32_t ids[4]) = 0;
    virtual void on_audio_config(std::int32_t user, const std::uint8_t* data, std::size_t length) = 0;
    // `packet` holds the whole packet; a receiver that keeps the data takes a reference on it.
    virtual void on_audio_data(const audio_header& header, const std::uint8_t* data, std::size_t length,
                               IBuffer* packet) = 0;
    virtual void on_video_config(std::int32_t user, const std::uint8_t* data, std::size_t length) = 0;
    virtual void on_video_data(const video_header& header, const std::uint8_t* data, std::size_t length,
                               IBuffer* packet) = 0;
    virtual void on_member_joined(std::int32_t user, std::uint32_t name_length, const char* name) = 0;
    virtual void on_member_left(std::int32_t user) = 0;
    virtual void on_subject_changed(std::int32_t room, std::uint32_t length, const char* subject) = 0;
    virtual void on_room_removed(std::int32_t room) = 0;

protected:
    ~IClientParserCallback() = default;
};

// Parses one complete packet (header and body, `size` bytes; the header's length must agree) and
// calls the callback. Packets of unknown type are ignored. A malformed one calls on_error with
// CONF_ERR_PROTOCOL and returns false. No read goes past the packet's end. `buffer` (may be null)
// is handed to the media callbacks.
bool parse_server_packet(const std::uint8_t* packet, std::size_t size, IBuffer* buffer,
                         IClientParserCallback& callback);

}  // namespace qelconf::meeting
