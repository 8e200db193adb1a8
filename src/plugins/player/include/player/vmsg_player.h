#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "interface/player_interface.h"
#include "sipua/play.h"
#include "winport/resident_object.h"

namespace qel::player {

// Voice messages through the play library's voice-message object, polled once a second (timer
// 100 of a hidden window) for their end. The object's `open` decodes the whole file, and the
// length read decodes it too: both run on workers of their own, their results posted back to
// the hidden window, so a file that stalls its decoder never holds the UI thread. While an open
// is on its way the UI thread leaves the object alone (it is busy decoding). Process-wide,
// shared by every interface object, created on first use, UI thread only. As with the audio
// graph, a playback belongs to the object (`owner`) that started it: only that object stops it
// quietly; one ended by another callback's sound tells its callback.
class vmsg_player {
public:
    static constexpr unsigned end_timer = 100;
    static constexpr unsigned end_poll_ms = 1000;

    // Made at the first call, kept with its window and this module for the process's life.
    static vmsg_player& instance();
    // The player when one was made, else null (nothing to end without one).
    static vmsg_player* made();

    // False without the play library's object (the callback is not told), and for an empty path
    // (told at once). Otherwise true: the file opens and plays off the UI thread, and a file that
    // cannot be opened or played tells the callback then. A playback of another callback still
    // running (or on its way) ends first, with its OnPlayEnd.
    bool play(const void* owner, const wchar_t* path, IPlayEventCallback* callback);
    // Ends the owner's playback without telling its callback; nothing for another object.
    void stop(const void* owner);
    // A playback of another callback than `callback` still running (or on its way) ends, with
    // its OnPlayEnd.
    void end_other(IPlayEventCallback* callback);
    // A playback of `callback` stops as by stop, its end timer with it, and the callback is
    // dropped: nothing reaches it afterwards.
    void forget(IPlayEventCallback* callback);
    // The owner goes away: its playback stops as by forget, so no later object given its address
    // owns it.
    void release(const void* owner);
    // Also while the file is on its way to the speaker.
    bool is_playing();
    // The file's length in whole seconds, read without touching what plays; 0 without the play
    // library, for a file that holds no audio and until the read of the file, begun by the
    // first ask, is done.
    int duration(const wchar_t* path);

    // Timer 100.
    void on_end_timer();
    // What the workers posted.
    void on_results();

private:
    friend class winport::resident_object<vmsg_player>;
    vmsg_player();
    ~vmsg_player();
    class window;
    struct opened {
        uint64_t generation;
        int result;
    };
    struct length {
        std::string path;
        int seconds;
    };

    static sipua::if_vmsg_api* api();
    bool still_playing(sipua::if_vmsg_api& api) const;
    void on_opened(const opened& result);

    std::unique_ptr<window> window_;
    IPlayEventCallback* callback_ = nullptr;
    const void* owner_ = nullptr;
    bool stopped_by_caller_ = false;
    uint64_t generation_ = 0;      // of the last open asked for
    int opens_on_their_way_ = 0;   // the object is the worker's while above 0
    bool awaiting_open_ = false;   // the current playback waits for its open
    std::map<std::string, int> lengths_;
    std::set<std::string> lengths_on_their_way_;

    std::mutex results_lock_;  // what the workers hand back
    std::vector<opened> opened_;
    std::vector<length> lengths_read_;
};

}  // namespace qel::player
