#pragma once

#include <atomic>
#include <mutex>

#include "sndio/soft_mixer_backend.h"

namespace sndio {

struct device_lists {
    std::vector<device_info> playback;
    std::vector<device_info> capture;
};

// A scripted device list: entries separated by ';', each "out:NAME" (playback) or "in:NAME"
// (capture); anything else is skipped.
device_lists parse_device_script(const std::string& script);

// The devices without hardware, timed by the process clock (winport::clock()):
// - "null": capture gives silence, playback discards;
// - "file": capture reads `input_wav` (then silence), playback writes `output_wav`; the n-th
//   playback stream opened (n >= 2) writes "<output_wav without .wav>-n.wav".
class local_backend final : public soft_mixer_backend {
public:
    struct options {
        bool file = false;
        device_lists devices;  // empty lists: one device of the backend's name each
        std::string input_wav;
        std::string output_wav;
    };

    explicit local_backend(options settings);
    ~local_backend() override;

    // Replaces the device list (a device plugged in or removed) and raises a change notice.
    void set_devices(device_lists devices);

    const char* name() const override { return file_ ? "file" : "null"; }
    std::vector<device_info> devices(device_kind kind) override;
    std::unique_ptr<sound_stream> open_capture(const std::string& device, stream_format format,
                                               capture_callback callback) override;
    std::unique_ptr<sound_stream> open_playback(const std::string& device, stream_format format,
                                                playback_callback callback) override;

private:
    std::string next_output_path();

    const bool file_;
    const std::string input_wav_;
    const std::string output_wav_;
    std::mutex lock_;
    device_lists devices_;
    int playbacks_opened_ = 0;
};

}  // namespace sndio
