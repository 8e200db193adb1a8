/*
 * Reads and sets the volume and mute of a sound device that a record knows by its description. The
 * entry points take the lock, and most then go through find, which lists the devices of the
 * record's class and writes the match back into the record. The backend is addressed with that
 * fresh name.
 */
#include "sound_mixer.h"

#include "winport/utf8.h"

namespace qel::sound {

sndio::device_kind device_class(int32_t kind) {
    return kind == kind_microphone ? sndio::device_kind::capture : sndio::device_kind::playback;
}

// Callers hold lock_. The result points into the local list, so its index and name are taken
// before the list goes; a hit on the third entry gives mixer_id 2.
bool sound_mixer::find(sound_dev_info& record) {
    const auto devices = backend_.devices(device_class(record.kind));
    const sndio::device_info* found = sndio::find_device(devices, winport::detail::to_utf8(record.name));
    if (!found) {
        record.name.clear();
        record.mixer_id = -1;
        record.mixer_device.clear();
        return false;
    }
    record.mixer_id = static_cast<int>(found - devices.data());
    record.mixer_device = found->name;
    return true;
}

bool sound_mixer::open(sound_dev_info& record) {
    std::lock_guard guard(lock_);
    return find(record);
}

int sound_mixer::get_volume(sound_dev_info& record) {
    std::lock_guard guard(lock_);
    if (!find(record)) return -1;
    return backend_.volume(device_class(record.kind), record.mixer_device).value_or(-1);
}

bool sound_mixer::set_volume(sound_dev_info& record, int percent) {
    std::lock_guard guard(lock_);
    return find(record) && backend_.set_volume(device_class(record.kind), record.mixer_device, percent);
}

bool sound_mixer::get_mute(sound_dev_info& record, int& out) {
    std::lock_guard guard(lock_);
    out = -1;
    if (!find(record)) return false;
    if (const auto muted = backend_.muted(device_class(record.kind), record.mixer_device))
        out = *muted ? 1 : 0;
    return out >= 0;
}

bool sound_mixer::set_mute(sound_dev_info& record, bool mute) {
    std::lock_guard guard(lock_);
    return find(record) && backend_.set_mute(device_class(record.kind), record.mixer_device, mute);
}

// Works on the match an earlier lookup stored, without a new one. A value the backend cannot give
// leaves its field alone and counts as no change. A first reading that turns mute from -1 to 0
// returns true, even with the volume still 50.
bool sound_mixer::refresh_from_mixer(sound_dev_info& record) {
    std::lock_guard guard(lock_);
    if (record.mixer_id < 0 || record.mixer_device.empty()) return false;
    const auto kind = device_class(record.kind);
    bool changed = false;
    if (const auto muted = backend_.muted(kind, record.mixer_device)) {
        const int32_t mute = *muted ? 1 : 0;
        changed = mute != record.mute;
        record.mute = mute;
    }
    if (const auto volume = backend_.volume(kind, record.mixer_device)) {
        changed = changed || *volume != record.volume;
        record.volume = *volume;
    }
    return changed;
}

}  // namespace qel::sound
