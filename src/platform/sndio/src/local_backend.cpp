/*
 * Simulates sound devices with timed streams: a pump built with the block period drives tick(),
 * which moves one block between a callback and memory or a WAV file. The backend resolves the
 * device name, checks the format and builds the stream, which then works with its own samples,
 * writer and callbacks. Device lists can be replaced while in use, so lock_ guards them, together
 * with the count that numbers output files.
 */
#include "sndio/local_backend.h"

#include <filesystem>

#include "block_pump.h"
#include "sndio/wav_io.h"
#include "soft_volume.h"

namespace sndio {

namespace {

// Samples per block over samples per second: 160 at a rate of 16000 gives 10,000,000 ns, or 10 ms.
// The rate must not be zero, which usable() ensures before a stream is built.
std::chrono::nanoseconds block_period(stream_format format) {
    return std::chrono::nanoseconds(int64_t(format.block) * 1'000'000'000 / format.rate);
}

// A block may last one second at most: at a rate of 16000, 16000 samples pass and 16001 do not.
bool usable(stream_format format) {
    return supported_rate(format.rate) && format.block > 0 && format.block <= format.rate;
}

// A device without hardware: each block period, capture hands on the next block of the input
// (silence after its end), playback writes what the player gave to the output file (if any).
class local_stream final : public sound_stream {
public:
    local_stream(device_kind kind, std::vector<int16_t> input, std::unique_ptr<wav_writer> output,
                 stream_format format, capture_callback capture, playback_callback playback,
                 std::shared_ptr<soft_volume> volume, std::string device)
        : kind_(kind),
          input_(std::move(input)),
          output_(std::move(output)),
          block_(format.block),
          capture_(std::move(capture)),
          playback_(std::move(playback)),
          volume_(std::move(volume)),
          device_(std::move(device)),
          pump_(block_period(format), [this] { tick(); }) {}

private:
    void tick() {
        // The zeroes become the silence after the input runs short, and also what is heard when a
        // player leaves part of the block unwritten.
        std::fill(block_.begin(), block_.end(), int16_t(0));
        if (kind_ == device_kind::capture) {
            // position_ does not pass input_.size(), so the subtraction cannot wrap. With 400
            // samples and blocks of 160 the takes are 160, 160, 80 and then 0.
            const size_t take = std::min(block_.size(), input_.size() - position_);
            std::copy_n(input_.begin() + std::ptrdiff_t(position_), take, block_.begin());
            position_ += take;
            volume_->apply(kind_, device_, block_.data(), block_.size());
            capture_(block_.data(), block_.size());
        } else {
            playback_(block_.data(), block_.size());
            // The player has to fill the block before it is scaled; the file therefore records the
            // sound after volume and mute.
            volume_->apply(kind_, device_, block_.data(), block_.size());
            if (output_) output_->write(block_.data(), block_.size());
        }
    }

    const device_kind kind_;
    const std::vector<int16_t> input_;
    size_t position_ = 0;
    std::unique_ptr<wav_writer> output_;
    std::vector<int16_t> block_;
    capture_callback capture_;
    playback_callback playback_;
    std::shared_ptr<soft_volume> volume_;
    std::string device_;
    block_pump pump_;  // last: stopped before the members it uses go
};

std::vector<device_info>& list_of(device_lists& lists, device_kind kind) {
    return kind == device_kind::playback ? lists.playback : lists.capture;
}

}  // namespace

device_lists parse_device_script(const std::string& script) {
    device_lists lists;
    size_t at = 0;
    // The bound includes size() so that a last entry without a ';' takes the same path; at then
    // becomes size() + 1 and ends the loop. "out:A;in:B;out:C" gives playback A and C and capture
    // B, while an empty name or another prefix is skipped.
    while (at <= script.size()) {
        const size_t end = std::min(script.find(';', at), script.size());
        const std::string entry = script.substr(at, end - at);
        if (entry.starts_with("out:") && entry.size() > 4) {
            lists.playback.push_back({entry.substr(4), entry.substr(4)});
        } else if (entry.starts_with("in:") && entry.size() > 3) {
            lists.capture.push_back({entry.substr(3), entry.substr(3)});
        }
        at = end + 1;
    }
    return lists;
}

local_backend::local_backend(options settings)
    : file_(settings.file),
      input_wav_(std::move(settings.input_wav)),
      output_wav_(std::move(settings.output_wav)) {
    set_devices(std::move(settings.devices));
}

local_backend::~local_backend() = default;

void local_backend::set_devices(device_lists devices) {
    const std::string own = name();
    // Neither list is left empty, so resolving an empty device name finds a first entry.
    if (devices.playback.empty()) devices.playback.push_back({own, own + " output"});
    if (devices.capture.empty()) devices.capture.push_back({own, own + " input"});
    {
        std::lock_guard guard(lock_);
        devices_ = std::move(devices);
    }
    // Raised after the lock is released, since a listener that calls devices() in response needs
    // lock_ itself.
    raise_change();
}

std::vector<device_info> local_backend::devices(device_kind kind) {
    std::lock_guard guard(lock_);
    return list_of(devices_, kind);
}

// The first playback gets the configured path and later ones a number: "out.wav", "out-2.wav",
// "out-3.wav". The numbered names end in ".wav" whatever the configured extension.
std::string local_backend::next_output_path() {
    std::lock_guard guard(lock_);
    const int n = ++playbacks_opened_;
    if (n == 1) return output_wav_;
    std::filesystem::path path(output_wav_);
    path.replace_filename(path.stem().string() + "-" + std::to_string(n) + ".wav");
    return path.string();
}

std::unique_ptr<sound_stream> local_backend::open_capture(const std::string& device, stream_format format,
                                                          capture_callback callback) {
    const std::string resolved = resolve(device_kind::capture, device);
    if (resolved.empty() || !usable(format) || !callback) return nullptr;
    std::vector<int16_t> input;
    if (file_ && !input_wav_.empty()) {
        // The samples come back as mono at the stream's rate, so tick() can copy them straight. A
        // file that cannot be read fails the open, while no configured file means silent input.
        std::optional<std::vector<int16_t>> samples = read_mono16(input_wav_, format.rate);
        if (!samples) return nullptr;
        input = std::move(*samples);
    }
    return std::make_unique<local_stream>(device_kind::capture, std::move(input), nullptr, format,
                                          std::move(callback), nullptr, levels(), resolved);
}

std::unique_ptr<sound_stream> local_backend::open_playback(const std::string& device, stream_format format,
                                                           playback_callback callback) {
    const std::string resolved = resolve(device_kind::playback, device);
    // Checked before next_output_path(), so a refused request uses up no file number.
    if (resolved.empty() || !usable(format) || !callback) return nullptr;
    std::unique_ptr<wav_writer> output;
    if (file_ && !output_wav_.empty()) {
        output = std::make_unique<wav_writer>();
        if (!output->open(next_output_path(), format.rate)) return nullptr;
    }
    return std::make_unique<local_stream>(device_kind::playback, std::vector<int16_t>(), std::move(output),
                                          format, nullptr, std::move(callback), levels(), resolved);
}

}  // namespace sndio
