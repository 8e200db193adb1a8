#pragma once

#include <memory>
#include <string>

#include "uilib/types.h"

namespace qel::player {

class file_speaker;

// The video of one local file (a file name, never a URI) decoded by GStreamer; each frame is
// handed to the window's video layer (under its controls) from GStreamer's thread. The file's
// sound, when it has any, plays on a speaker of its own (file_speaker) beside the video. The first
// frame's size and the end of the stream reach the window as the registered message
// "__Video_GraphNotify" (wParam `size_known` or `stream_ended`; for the size, lParam holds the
// width in the high 16 bits and the height in the low), and so does `prerolled`: the first
// frame came, so the file holds video and the window has the graph `play`. Nothing on the UI
// thread waits for the decoder.
class video_graph {
public:
    static constexpr UiLib::WPARAM size_known = 1;
    static constexpr UiLib::WPARAM stream_ended = 2;
    static constexpr UiLib::WPARAM prerolled = 3;
    static UiLib::UINT notify_message();

    video_graph(const std::string& path, UiLib::HWND window);
    ~video_graph();
    video_graph(const video_graph&) = delete;
    video_graph& operator=(const video_graph&) = delete;

    // Starts decoding up to the first frame; false when the file cannot be opened. A file that
    // holds no video never prerolls, and no sound plays.
    bool run();
    // Once prerolled: the video plays, its sound beside it.
    void play();
    // From the start again (the loop), the sound too.
    void restart();

    // What GStreamer's threads reach.
    struct pipeline;

private:
    // The sound from the file's start, decoding and its speaker open but not yet running; none
    // for a file without it.
    void prepare_sound();

    const std::string path_;
    std::unique_ptr<pipeline> pipeline_;
    std::unique_ptr<file_speaker> sound_;  // after the pipeline: it goes first
};

}  // namespace qel::player
