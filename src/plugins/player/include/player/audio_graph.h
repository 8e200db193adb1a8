#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "interface/player_interface.h"
#include "winport/resident_object.h"

namespace qel::player {

class file_speaker;

// The audio graph: one local file decoded by GStreamer (gstaudio) into a speaker stream of the
// sound layer. Its end reaches the hidden window "__AudioMessageEvent__" as the registered
// message "__Audio_GraphNotify", posted by the speaker's thread, so OnPlayEnd runs on the UI
// thread. Process-wide, shared by every interface object; UI thread only.
//
// A playback belongs to the object (`owner`) that started it: only that object pauses, stops or
// lets it go, so one conversation closing does not silence another's. A playback that ends
// otherwise (another callback's file replaces it) tells its callback, so no caller waits for an
// end that never comes.
class audio_graph {
public:
    // Made at the first call, kept with its window and this module for the process's life.
    static audio_graph& instance();
    // The graph when one was made, else null (nothing to end without one).
    static audio_graph* made();

    // Rebuilds the graph for `path` (a file name, never a URI) and runs it without waiting for
    // the decoder: true when the file opened and the speaker with it. The callback is told once
    // when the playback ends by itself (the file's end, or a file that turns out to hold no
    // audio) or by another callback's playback (unless its owner stopped it); the owner's own later
    // play_file, stop and release end it without telling it.
    bool play_file(const void* owner, const wchar_t* path, IPlayEventCallback* callback);
    // Each does nothing before the first play_file, and for an object other than the owner.
    void pause(const void* owner);
    // Halts the playback and lets the speaker go; `run` goes on from there.
    void stop(const void* owner);
    void run(const void* owner);
    // Lets the graph go (what plays ends without OnPlayEnd); the next play_file builds a new one.
    void release(const void* owner);
    // A playback of another callback than `callback` ends and is told so (a sound of `callback`
    // takes the speaker).
    void end_other(IPlayEventCallback* callback);
    // A playback of `callback` ends as by the owner's release, and nothing reaches the callback
    // afterwards.
    void forget(IPlayEventCallback* callback);

    // "__Audio_GraphNotify" for graph `generation`.
    void on_notify(uintptr_t generation);

private:
    friend class winport::resident_object<audio_graph>;
    audio_graph();
    ~audio_graph();
    class window;

    void let_go();

    std::unique_ptr<window> window_;
    std::unique_ptr<file_speaker> graph_;
    uintptr_t generation_ = 0;
    IPlayEventCallback* callback_ = nullptr;  // until the playback's end was told
    const void* owner_ = nullptr;
    bool stopped_ = false;  // by its owner, until its run
};

}  // namespace qel::player
