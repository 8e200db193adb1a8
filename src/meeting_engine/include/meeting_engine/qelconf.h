#pragma once

// The public face of libQelConf.so: the conference session (`create_video_conf`) and the
// process-wide media factory (`get_media_factory`), the library's only two exports. The
// conference plug-in builds against this header; docs/meeting-engine.md describes it. Operation
// orders are fixed: new operations go at the end of an interface.

#include <cstddef>
#include <cstdint>

#include "meeting_engine/any_list.h"
#include "meeting_engine/audio_manager.h"
#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/camera_preview.h"
#include "meeting_engine/image_player.h"
#include "meeting_engine/rtmp_player.h"
#include "meeting_engine/screen_capture.h"
#include "meeting_engine/video_renderer.h"
#include "meeting_engine/video_source.h"

namespace qelconf {

// Event codes of if_video_conf::event_dispatch::send_conf_event.
inline constexpr std::int32_t CONF_EVT_LINE_ERROR = 50;        // data 4105
inline constexpr std::int32_t CONF_EVT_DISCONNECTED = 51;      // data 0
inline constexpr std::int32_t CONF_EVT_CONNECT_RESULT = 52;    // data 0 or a socket error
inline constexpr std::int32_t CONF_EVT_LOGIN_RESULT = 53;      // data 0 or the server's error
inline constexpr std::int32_t CONF_EVT_MEMBERS_CHANGED = 60;   // data 0
inline constexpr std::int32_t CONF_EVT_SUBJECT_CHANGED = 61;   // data 0
inline constexpr std::int32_t CONF_EVT_SPEAKERS_CHANGED = 62;  // data 0
inline constexpr std::int32_t CONF_EVT_ROOM_REMOVED = 63;      // data the room's id

// One conference session: one user logged in to the meeting server. Strings are byte strings
// (the plug-in passes UTF-8) sent unchanged.
class if_video_conf {
public:
    // The caller's sink. Called on the session's line threads; must not block long.
    class event_dispatch {
    public:
        virtual void send_conf_event(std::int32_t code, std::int32_t data) = 0;

    protected:
        ~event_dispatch() = default;
    };

    // server: "host" (port 1003) or "host:port". 1 when the connection was started (outcome: events
    // 52 and 53); 0 for a bad address or user name (empty, starting with a byte up to space or
    // from 0x80, longer than 100 bytes), a host longer than 254 bytes or one not resolving to IPv4.
    virtual int login(const char* user_name, const char* server) = 0;
    // Stops media and the line and frees the session.
    virtual void release() = 0;
    // The synchronous requests: 1 on success; 0 for bad arguments, no connected line, a server
    // error, 4114 (no answer in time, or superseded) or 4115 (the line closed).
    virtual int create_room(any_item* room, const char* subject, int flag) = 0;
    virtual int delete_room(std::int32_t room) = 0;
    virtual int refresh_room_list() = 0;
    // Room 0 leaves the current room.
    virtual int enter_room(std::int32_t room) = 0;
    virtual std::int32_t get_login_id() = 0;
    virtual std::int32_t get_curr_room() = 0;
    // Valid until the next subject change.
    virtual const char* get_room_subject() = 0;
    virtual if_any_list* get_room_list() = 0;
    virtual if_any_list* get_user_list() = 0;
    // The non-zero speaker ids of positions 0..3, packed to the front; their number.
    virtual int get_speakers(std::int32_t out[4]) = 0;
    // Copies the member's name with its NUL into out, cut to out_size - 1 bytes; 1 when the
    // member is listed, 0 otherwise (or for a null or empty buffer).
    virtual int get_user(std::int32_t user, char* out, std::size_t out_size) = 0;
    virtual int is_mic_on() = 0;
    virtual void SetRoomSubject(std::int32_t room, const char* subject) = 0;
    virtual void set_mic(int on) = 0;
    // Speaker position 0..3; null otherwise.
    virtual if_video_render_config* get_stream_render_config(int index) = 0;
    virtual std::int32_t get_stream_user(int index) = 0;
    // width << 16 | height in, the capture size chosen out (192 x 144, 352 x 288 or 640 x 480).
    virtual std::uint32_t set_video_size(std::uint32_t size) = 0;
    virtual void set_camera(int on) = 0;
    virtual int is_camera_on() = 0;

protected:
    ~if_video_conf() = default;
};

// The process's media objects. Products of the new_ operations belong to the caller (their own
// release); the devices belong to the factory.
class if_media_factory {
public:
    virtual int new_video_renderer(HWND window, std::int32_t option, if_video_renderer** out) = 0;
    virtual int new_rtmp_player(if_rtmp_player** out) = 0;
    virtual int new_image_player(if_image_player** out) = 0;
    virtual if_audio_manager* get_audio_manager() = 0;
    virtual if_video_source* get_video_source() = 0;
    virtual if_camera_preview* get_camera_preview() = 0;
    // Stops the devices' threads (the plug-in calls it when it unloads); the objects stay.
    virtual void close() = 0;
    virtual if_avcodec_factory* get_avcodec_factory() = 0;
    virtual if_screen_capture* get_screen_capture() = 0;

protected:
    ~if_media_factory() = default;
};

}  // namespace qelconf

extern "C" {
// A new session bound to the sink (kept, never released by the session); nothing connects yet.
// Null for a null sink.
__attribute__((visibility("default"))) qelconf::if_video_conf* create_video_conf(
    qelconf::if_video_conf::event_dispatch* sink);
// The process-wide factory, made on the first call (any thread).
__attribute__((visibility("default"))) qelconf::if_media_factory* get_media_factory();
}
