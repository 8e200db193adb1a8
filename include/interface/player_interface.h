#pragma once

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The media player of chat messages ("idll.player.dll"): video messages in a window of its own,
// voice messages through its media engine or its voice-message engine. Declaration order is slot
// order. Texts are wide and null-terminated.

namespace qel::player {

// Implemented by the caller, without reference counting; the player keeps the pointer (no
// reference) until the playback started with it ends.
class IPlayEventCallback {
public:
    virtual ~IPlayEventCallback() = default;
    // The playback has ended (or could not start); on the UI thread.
    virtual void OnPlayEnd() = 0;
};

// A new object per query; the caller releases it. The playback state behind every object is the
// process's.
class player_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::player_interface;

    virtual bool show_video(const wchar_t* msg_id, const wchar_t* path, bool loop) = 0;
    virtual bool play_file(const wchar_t* path, IPlayEventCallback* callback) = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void run() = 0;
    virtual bool vmsg_play(const wchar_t* path, IPlayEventCallback* callback) = 0;
    virtual void vmsg_stop() = 0;
    virtual bool vmsg_is_playing() = 0;
    virtual int vmsg_get_duration(const wchar_t* path) = 0;
};

}  // namespace qel::player
