#pragma once

#include <chrono>
#include <memory>

#include "sndio/sound_backend.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace sndio {

class change_notifier;

// A PulseAudio (or PipeWire's PulseAudio) server: its sinks and sources (monitors skipped), its
// own volumes and mutes, its change events. Streams run on libpulse's blocking API, one thread
// each.
class pulse_backend final : public sound_backend {
public:
    // Null when no server answers within `wait` (the server is never started for us).
    static std::unique_ptr<pulse_backend> connect(std::chrono::milliseconds wait);
    ~pulse_backend() override;

    const char* name() const override { return "pulse"; }
    std::vector<device_info> devices(device_kind kind) override;
    std::unique_ptr<sound_stream> open_capture(const std::string& device, stream_format format,
                                               capture_callback callback) override;
    std::unique_ptr<sound_stream> open_playback(const std::string& device, stream_format format,
                                                playback_callback callback) override;
    std::optional<int> volume(device_kind kind, const std::string& device) override;
    bool set_volume(device_kind kind, const std::string& device, int percent) override;
    std::optional<bool> muted(device_kind kind, const std::string& device) override;
    bool set_mute(device_kind kind, const std::string& device, bool mute) override;
    void on_change(change_callback callback) override;

    struct device_state;

private:
    pulse_backend();
    bool start(std::chrono::milliseconds wait);
    // Waits for `operation` under the main loop's lock and frees it; false when it did not finish.
    bool finish(pa_operation* operation);
    std::optional<device_state> state_of(device_kind kind, const std::string& device);
    std::unique_ptr<sound_stream> open(device_kind kind, const std::string& device, stream_format format,
                                       capture_callback capture, playback_callback playback);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::unique_ptr<change_notifier> notifier_;
};

}  // namespace sndio
