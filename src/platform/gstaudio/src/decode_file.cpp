#include "gstaudio/decode_file.h"

#include "gstaudio/audio_file_source.h"

namespace gstaudio {
namespace {

using namespace std::chrono_literals;
// A decoder that hangs on a broken file is given up after this many waits without output.
constexpr auto wait_step = 50ms;
constexpr int stall_limit = 200;

}  // namespace

std::optional<std::vector<int16_t>> decode_file(const std::string& path, int rate, size_t max_samples) {
    audio_file_source source(path, rate);
    std::vector<int16_t> samples;
    int stalls = 0;
    while (true) {
        switch (source.pull(samples, wait_step)) {
        case audio_file_source::state::samples:
            if (samples.size() > max_samples) return std::nullopt;
            stalls = 0;
            break;
        case audio_file_source::state::waiting:
            if (++stalls == stall_limit) return std::nullopt;
            break;
        case audio_file_source::state::ended:
            if (samples.empty()) return std::nullopt;
            return samples;
        case audio_file_source::state::failed:
            return std::nullopt;
        }
    }
}

}  // namespace gstaudio
