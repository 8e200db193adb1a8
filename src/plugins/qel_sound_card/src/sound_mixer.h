#pragma once

#include <mutex>

#include "sndio/sound_backend.h"
#include "sound_dev_info.h"

namespace qel::sound {

// Volume and mute of a device known by its description, through the sound layer's controls. Every
// operation looks the device up again, so a record always names the latest match.
class sound_mixer {
public:
    explicit sound_mixer(sndio::sound_backend& backend) : backend_(backend) {}

    // Matches the record to the first device whose description occurs in its name; no match
    // clears the name and the match (false).
    bool open(sound_dev_info& record);
    // 0-100, or -1 when the device has no volume.
    int get_volume(sound_dev_info& record);
    bool set_volume(sound_dev_info& record, int percent);
    // out: 0, 1, or -1 unknown; true when known.
    bool get_mute(sound_dev_info& record, int& out);
    bool set_mute(sound_dev_info& record, bool mute);
    // Takes the device's current volume and mute into the record; true when either changed.
    bool refresh_from_mixer(sound_dev_info& record);

private:
    bool find(sound_dev_info& record);

    sndio::sound_backend& backend_;
    std::recursive_mutex lock_;
};

// The sound layer's device class of a kind: the microphone records, the others play.
sndio::device_kind device_class(int32_t kind);

}  // namespace qel::sound
