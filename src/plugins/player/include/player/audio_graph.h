#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "interface/player_interface.h"

namespace qel::player {

class file_speaker;

// The audio graph: one local file decoded by GStreamer (gstaudio) into a speaker stream of the
// sound layer. Its end reaches the hidden window "__AudioMessageEvent__" as the registered
// message "__Audio_GraphNotify", posted by the speaker's thread, so OnPlayEnd runs on the UI
// thread. Process-wide; UI thread only.
class audio_graph {
public:
    static audio_graph& instance();

    // Rebuilds the graph for `path` (a file name, never a URI) and runs it without waiting for
    // the decoder: true when the file opened and the speaker with it. The callback is told once
    // when the playback ends by itself (the file's end, or a file that turns out to hold no
    // audio); a later play_file, stop and release end the playback without telling it.
    bool play_file(const wchar_t* path, IPlayEventCallback* callback);
    // Each does nothing before the first play_file.
    void pause();
    // Halts the playback and lets the speaker go; `run` goes on from there.
    void stop();
    void run();
    // Lets the graph go (what plays ends without OnPlayEnd); the next play_file builds a new one.
    void release();

    // "__Audio_GraphNotify" for graph `generation`.
    void on_notify(uintptr_t generation);

private:
    audio_graph();
    ~audio_graph();
    class window;

    std::unique_ptr<window> window_;
    std::unique_ptr<file_speaker> graph_;
    uintptr_t generation_ = 0;
    IPlayEventCallback* callback_ = nullptr;
};

}  // namespace qel::player
