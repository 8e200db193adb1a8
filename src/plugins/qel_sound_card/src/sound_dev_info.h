#pragma once

#include <cstdint>
#include <string>

namespace qel::sound {

// Device kinds of the sound-card service; the same numbers travel in the change record.
enum : int32_t { kind_microphone = 1, kind_speaker = 2, kind_ring = 3 };

// One device: an entry of a device list and the record of the device in use.
struct sound_dev_info {
    int32_t volume = 50;
    std::wstring name;
    int32_t mute = -1;         // 1 muted, 0 not, -1 unknown
    int32_t mixer_id = -1;     // -1: no mixer matched the name
    std::string mixer_device;  // the sound layer's name of the matched device
    int32_t kind = 0;
    int32_t absent = 0;       // the latest enumeration did not report the device
    int32_t prev_absent = 0;  // `absent` when a change of this entry was last taken

    // Back to the initial values, keeping the kind.
    void reset() {
        const int32_t own_kind = kind;
        *this = sound_dev_info{};
        kind = own_kind;
    }
};

}  // namespace qel::sound
