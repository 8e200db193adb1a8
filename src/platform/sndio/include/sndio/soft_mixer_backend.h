#pragma once

#include "sndio/sound_backend.h"

namespace sndio {

class change_notifier;
class soft_volume;

// A backend whose devices have no mixer of their own (ALSA's PCMs, the null and file devices):
// volume and mute are kept per device name and applied to the samples by the streams.
class soft_mixer_backend : public sound_backend {
public:
    soft_mixer_backend();
    ~soft_mixer_backend() override;

    std::optional<int> volume(device_kind kind, const std::string& device) override;
    bool set_volume(device_kind kind, const std::string& device, int percent) override;
    std::optional<bool> muted(device_kind kind, const std::string& device) override;
    bool set_mute(device_kind kind, const std::string& device, bool mute) override;
    void on_change(change_callback callback) override;

protected:
    // The listed device's name (the first one for an empty name); empty when there is none.
    std::string resolve(device_kind kind, const std::string& device);
    const std::shared_ptr<soft_volume>& levels() const { return volume_; }
    void raise_change();

private:
    std::shared_ptr<soft_volume> volume_;
    std::unique_ptr<change_notifier> notifier_;
};

}  // namespace sndio
