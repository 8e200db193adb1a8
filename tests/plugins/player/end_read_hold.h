#pragma once

#include <cstdint>
#include <string>

// Over an fdsrc an Ogg demuxer reads the last pages of the file for its length and then seeks back
// to the start; audio of those pages may reach the app sink before the flush of that seek, which
// a busy machine lets happen now and then. While this lives, such a seek back is held until that
// audio has reached an app sink and the speaker writing `speaker_file` has played a few more
// blocks since (it pulls at every block), so whatever came from the file's end has been handed on
// before the start comes; or until the demuxer has finished what it read there without pushing
// audio (then nothing was forced). Process-wide; one at a time.
class end_read_hold {
public:
    explicit end_read_hold(std::string speaker_file);
    ~end_read_hold();
    end_read_hold(const end_read_hold&) = delete;
    end_read_hold& operator=(const end_read_hold&) = delete;

    // How many seeks back were held until audio read near the end had reached the sink.
    int forced() const;
    // How many seeks back to the start have gone on (held or not).
    int seeks_back() const;
};
