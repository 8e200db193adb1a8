/*
 * Keeps a level per direction and device in a locked map and scales sample blocks by it. Setters
 * and apply() may run on different threads; each takes the lock briefly.
 */
#include "soft_volume.h"

#include <algorithm>

namespace sndio {

soft_volume::level soft_volume::get(device_kind kind, const std::string& device) const {
    std::lock_guard guard(lock_);
    const auto found = levels_.find({kind, device});
    // A device that was not set yet reads as full volume and unmuted, without gaining an entry.
    return found == levels_.end() ? level{} : found->second;
}

bool soft_volume::set_volume(device_kind kind, const std::string& device, int percent) {
    if (percent < 0 || percent > 100) return false;
    std::lock_guard guard(lock_);
    levels_[{kind, device}].percent = percent;
    return true;
}

void soft_volume::set_mute(device_kind kind, const std::string& device, bool mute) {
    std::lock_guard guard(lock_);
    levels_[{kind, device}].muted = mute;
}

void soft_volume::apply(device_kind kind, const std::string& device, int16_t* samples, size_t count) const {
    // One copy of the level serves the whole block, so a change takes effect from the next block
    // and the lock is free during the scaling.
    const level now = get(kind, device);
    if (now.muted) {
        std::fill(samples, samples + count, int16_t(0));
    } else if (now.percent < 100) {
        // The product is computed as int, so it cannot overflow 16 bits before the division: 20000
        // at 50 percent passes through 1,000,000 to 10000.
        for (size_t i = 0; i < count; ++i) samples[i] = int16_t(samples[i] * now.percent / 100);
    }
}

}  // namespace sndio
