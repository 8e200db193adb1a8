#pragma once

#include <memory>
#include <string>

#include "interface/player_interface.h"
#include "sipua/play.h"

namespace qel::player {

// Voice messages through the play library's voice-message object, polled once a second (timer
// 100 of a hidden window) for their end. Process-wide, created on first use, UI thread only.
class vmsg_player {
public:
    static constexpr unsigned end_timer = 100;
    static constexpr unsigned end_poll_ms = 1000;

    static vmsg_player& instance();

    // False without the play library's object (the callback is not told); when the file cannot
    // be opened or played the callback is told at once and the result is false. A playback of
    // another callback still running ends first, with its OnPlayEnd.
    bool play(const wchar_t* path, IPlayEventCallback* callback);
    // Ends the playback without telling its callback.
    void stop();
    // A playback of `callback` stops as by stop, its end timer with it, and the callback is
    // dropped: nothing reaches it afterwards.
    void forget(IPlayEventCallback* callback);
    bool is_playing();
    // The file's length in whole seconds, read without touching what plays; 0 without the play
    // library or for a file that holds no audio.
    int duration(const wchar_t* path);

    // Timer 100.
    void on_end_timer();

private:
    vmsg_player();
    ~vmsg_player();
    class window;

    static sipua::if_vmsg_api* api();
    bool still_playing(sipua::if_vmsg_api& api);

    std::unique_ptr<window> window_;
    IPlayEventCallback* callback_ = nullptr;
    bool stopped_by_caller_ = false;
};

}  // namespace qel::player
