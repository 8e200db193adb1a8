#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gstaudio {

// The audio of one local file (anything the installed GStreamer plugins decode: AMR-NB, Opus,
// WAV, the sound of an MP4...) as 16-bit mono samples at a given rate, pulled block by block.
// The path is always a file name, never a URI, so a name from outside cannot make GStreamer
// fetch from the network. Decoding runs ahead of the reader by a few buffers only. Destroying
// it never waits for a read of a file whose data does not come (a pipe nobody writes).
// The file's audio is handed out once, in order, from its start, even where a demuxer read the
// end of the file first (stream_order).
class audio_file_source {
public:
    enum class state { samples, waiting, ended, failed };

    audio_file_source(const std::string& path, int rate);
    ~audio_file_source();
    audio_file_source(const audio_file_source&) = delete;
    audio_file_source& operator=(const audio_file_source&) = delete;

    // Appends the next decoded audio to `out` (`samples`), or says why none came within `wait`:
    // still decoding (`waiting`), the end of the file (`ended`, also after `samples` were all
    // taken), or no decodable audio (`failed`, for good).
    state pull(std::vector<int16_t>& out, std::chrono::milliseconds wait);
    // False when decoding could not even start (no name, no such file); a file that holds no
    // audio is found out later, by `pull`.
    bool opened() const { return opened_; }
    // Decoding holds while paused.
    void set_paused(bool paused);

private:
    struct pipeline;
    std::unique_ptr<pipeline> pipeline_;
    const int rate_;
    bool opened_ = false;
    std::atomic<bool> failed_{false};  // set by the puller, read by the pausing thread too
};

}  // namespace gstaudio
