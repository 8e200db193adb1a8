#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "sndio/sound_backend.h"

namespace sndio {

// Volume and mute of backends whose devices have no mixer of their own (ALSA's PCMs, the null
// and file devices): kept here per device and applied to the samples.
class soft_volume {
public:
    struct level {
        int percent = 100;
        bool muted = false;
    };

    level get(device_kind kind, const std::string& device) const;
    // False for a percent outside 0-100.
    bool set_volume(device_kind kind, const std::string& device, int percent);
    void set_mute(device_kind kind, const std::string& device, bool mute);
    // Scales a block in place by the device's level (full volume and unmuted: untouched).
    void apply(device_kind kind, const std::string& device, int16_t* samples, size_t count) const;

private:
    mutable std::mutex lock_;
    std::map<std::pair<device_kind, std::string>, level> levels_;
};

}  // namespace sndio
