#pragma once

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The player plug-in ("idll.player.dll", src/plugins/player): video messages in a player window
// of their own, voice messages through the audio graph or the play library's voice-message
// object. Declaration order is slot order. All strings are wide and null-terminated.

namespace qel::player {

// Implemented by the caller; not reference-counted. The player keeps the pointer without a
// reference: the caller keeps the object alive until OnPlayEnd arrives, it passes another one or
// it has the player forget it (forget_callback).
class IPlayEventCallback {
public:
    // The playback started with this callback has ended (or could not start); UI thread.
    virtual void OnPlayEnd() = 0;

protected:
    ~IPlayEventCallback() = default;
};

// A new object per query, owned by the caller. The playback state behind it is process-wide and
// shared by every such object; releasing any of them releases the audio graph, so the caller
// keeps its object for as long as it plays voice messages. UI thread only.
class player_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::player_interface;

    // Plays the video of message `message_id` in the player window; the window closes when that
    // message is recalled.
    virtual bool show_video(const wchar_t* message_id, const wchar_t* path, bool loop) = 0;
    // The audio graph.
    virtual bool play_file(const wchar_t* path, IPlayEventCallback* callback) = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void run() = 0;
    // The play library's voice-message player.
    virtual bool vmsg_play(const wchar_t* path, IPlayEventCallback* callback) = 0;
    virtual void vmsg_stop() = 0;
    virtual bool vmsg_is_playing() = 0;
    // Whole seconds.
    virtual int vmsg_get_duration(const wchar_t* path) = 0;
    // The callback's owner goes away: the voice message it plays stops without telling it, and the
    // voice-message player keeps no pointer to it; another callback's playback goes on. (The
    // audio graph needs no such call: releasing the caller's interface object lets it go.)
    virtual void forget_callback(IPlayEventCallback* callback) = 0;
};

}  // namespace qel::player
