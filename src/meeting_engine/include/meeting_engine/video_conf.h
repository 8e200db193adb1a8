#pragma once

#include <cstddef>
#include <cstdint>

#include "meeting_engine/any_list.h"

namespace qelconf {

class if_video_render_config;

// Events a session passes to its sink's send_conf_event (code, data).
inline constexpr std::int32_t CONF_EVT_LINE_ERROR = 50;        // data CONF_ERR_PROTOCOL
inline constexpr std::int32_t CONF_EVT_DISCONNECTED = 51;      // data 0
inline constexpr std::int32_t CONF_EVT_CONNECT_RESULT = 52;    // 0 or a socket error number
inline constexpr std::int32_t CONF_EVT_LOGIN_RESULT = 53;      // 0 or the server's error code
inline constexpr std::int32_t CONF_EVT_MEMBERS_CHANGED = 60;   // data 0
inline constexpr std::int32_t CONF_EVT_SUBJECT_CHANGED = 61;   // data 0
inline constexpr std::int32_t CONF_EVT_SPEAKERS_CHANGED = 62;  // data 0
inline constexpr std::int32_t CONF_EVT_ROOM_REMOVED = 63;      // id of the removed room

// One meeting-server session: login, rooms, subject, members, speakers and the media flags.
// Strings are NUL-terminated byte strings. Declaration order is the operation order.
class if_video_conf {
public:
    // The caller's sink; called on the session's line threads, so it must not block long.
    class event_dispatch {
    public:
        virtual void send_conf_event(std::int32_t code, std::int32_t data) = 0;

    protected:
        ~event_dispatch() = default;
    };

    // 1 when the connect was started ("host" or "host:port", port 1003 by default); the outcome
    // comes as events 52 and 53.
    virtual int login(const char* user_name, const char* server_address) = 0;
    // Stops media and the line and destroys the session.
    virtual void release() = 0;
    // On success the new id is in room->id.
    virtual int create_room(any_item* room, const char* subject, int flag) = 0;
    virtual int delete_room(std::int32_t room_id) = 0;
    virtual int refresh_room_list() = 0;
    // Room 0 leaves the current room.
    virtual int enter_room(std::int32_t room_id) = 0;
    virtual std::int32_t get_login_id() = 0;
    virtual std::int32_t get_curr_room() = 0;
    virtual const char* get_room_subject() = 0;
    virtual if_any_list* get_room_list() = 0;
    virtual if_any_list* get_user_list() = 0;
    // The non-zero speaker ids in slot order, packed to the front; their number.
    virtual int get_speakers(std::int32_t out[4]) = 0;
    // The member's name with its NUL, cut to out_size bytes; 0 when the id is not a member.
    virtual int get_user(std::int32_t user_id, char* out, std::size_t out_size) = 0;
    virtual int is_mic_on() = 0;
    virtual void SetRoomSubject(std::int32_t room_id, const char* subject) = 0;
    virtual void set_mic(int on) = 0;
    virtual if_video_render_config* get_stream_render_config(int index) = 0;
    virtual std::int32_t get_stream_user(int index) = 0;
    // Packed size (width << 16 | height) in, the capture size chosen out.
    virtual std::uint32_t set_video_size(std::uint32_t packed_size) = 0;
    virtual void set_camera(int on) = 0;
    virtual int is_camera_on() = 0;

protected:
    ~if_video_conf() = default;
};

}  // namespace qelconf

// A new session bound to `sink` (kept, never released by the session); nothing is connected yet.
extern "C" __attribute__((visibility("default"))) qelconf::if_video_conf* create_video_conf(
    qelconf::if_video_conf::event_dispatch* sink);
