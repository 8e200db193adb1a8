#pragma once

#include "sndio/soft_mixer_backend.h"

namespace sndio {

// ALSA's PCM devices (when no sound server answers). Volume and mute are applied to the
// samples: a PCM name has no one mixer control that belongs to it.
class alsa_backend final : public soft_mixer_backend {
public:
    // Whether ALSA's default playback device opens (or is merely busy): false on a machine with
    // no sound card, where every device ALSA names plays nowhere.
    static bool default_device_present();

    const char* name() const override { return "alsa"; }
    // "default" first, then the PCMs ALSA's hints name for the direction.
    std::vector<device_info> devices(device_kind kind) override;
    std::unique_ptr<sound_stream> open_capture(const std::string& device, stream_format format,
                                               capture_callback callback) override;
    std::unique_ptr<sound_stream> open_playback(const std::string& device, stream_format format,
                                                playback_callback callback) override;

private:
    std::unique_ptr<sound_stream> open(device_kind kind, const std::string& device, stream_format format,
                                       capture_callback capture, playback_callback playback);
};

}  // namespace sndio
