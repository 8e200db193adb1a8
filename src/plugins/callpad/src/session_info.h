#pragma once

#include <cstdint>
#include <string>

#include "media_svc.h"

namespace qel::callpad {

// How a call ended (written into the call record).
enum result_code : int32_t {
    result_peer_ended = 0,
    result_not_answered = 1,
    result_payment_required = 2,
    result_not_found = 3,
    result_declined = 4,
    result_busy = 5,
    result_no_answer = 6,
    result_not_acceptable = 7,
    result_failed = 8,
    result_incoming_ended_unanswered = 9,
};

enum session_state : int32_t { state_calling = 0, state_talking = 1, state_ended_talked = 2, state_ended_untalked = 3 };
enum call_direction : int32_t { direction_out = 0, direction_in = 1 };
enum call_media : int32_t { media_voice = 0, media_video = 1 };

// One call: its line, state, direction and media, how it ended, the numbers and the peer, and
// its times (seconds since 1970). A voice call carries its own media.
class session_info : public AudioManager {
public:
    session_info(sipua::if_sip_api* sip, sipua::play_factory* play) : AudioManager(sip, play) {}
    // The media is joined to the line at once.
    session_info(sipua::if_sip_api* sip, sipua::play_factory* play, uint32_t line) : AudioManager(sip, play), line(line) {
        InitMedia(line);
    }
    // The player and the sender go with the record (nothing else releases them when a session is
    // removed without its media being taken down first).
    virtual ~session_info() { UninitMedia(); }

    bool active() const { return state == state_calling || state == state_talking; }
    bool video() const { return media == media_video; }

    uint32_t line = 0;
    int32_t state = state_calling;
    int32_t direction = direction_out;
    int32_t media = media_voice;
    int32_t result = result_peer_ended;
    std::wstring dialled_number;
    std::wstring number;  // normalised: the key of sessions, docks and windows
    std::wstring name;
    std::wstring user_id;
    int64_t start_time = 0;
    int64_t connect_time = 0;
    int64_t end_time = 0;
};

}  // namespace qel::callpad
