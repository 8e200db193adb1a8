#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gstaudio {

// Hands a file's decoded audio out once, in order, from its start. Over an fdsrc an Ogg demuxer
// reads the file's last pages for its length and then seeks back to the start (a new start of
// the stream at the sink, after a flush); on a busy machine audio of those pages reaches the sink
// before that flush. Audio that continues what was handed out goes out at once, its part that
// comes again after a new start left out. Audio ahead of it is held back: a new start shows it
// was not the stream and drops it; once `max_held` samples of it came (a file whose audio begins
// late, a gap) or the stream ends, it goes out.
class stream_order {
public:
    // `slack`: how far ahead of what was handed out a buffer may begin and still continue it.
    stream_order(size_t slack, size_t max_held) : slack_(slack), max_held_(max_held) {}

    // A decoded buffer of the stream's start `starts` (its count of starts before it), beginning
    // at sample `first` of the stream (none: not timed); appends to `out` what goes out now.
    void add(std::uint64_t starts, std::optional<std::uint64_t> first, const int16_t* samples, size_t count,
             std::vector<int16_t>& out);
    // The stream ended: what is held back goes out.
    void finish(std::vector<int16_t>& out);

private:
    const size_t slack_;
    const size_t max_held_;
    std::uint64_t starts_ = 0;
    std::uint64_t handed_ = 0;  // the stream's samples up to the end of what went out
    std::vector<int16_t> held_;
    std::uint64_t held_end_ = 0;
};

}  // namespace gstaudio
