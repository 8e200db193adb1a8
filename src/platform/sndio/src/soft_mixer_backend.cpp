/*
 * Gives backends without a hardware mixer their volume, mute and change events. Each call first
 * turns the device name into one that devices() lists, then reads or writes the soft_volume entry
 * under that name, and setters finish by raising a change. Streams look up the same soft_volume
 * object, so a new level reaches a stream that is already open.
 */
#include "sndio/soft_mixer_backend.h"

#include "change_notifier.h"
#include "soft_volume.h"

namespace sndio {

soft_mixer_backend::soft_mixer_backend()
    : volume_(std::make_shared<soft_volume>()), notifier_(std::make_unique<change_notifier>()) {}

soft_mixer_backend::~soft_mixer_backend() = default;

// An empty name means the first listed device, and an empty result means there is no such device.
// Levels are thus stored under real names, and "" shares its entry with the first device.
std::string soft_mixer_backend::resolve(device_kind kind, const std::string& device) {
    const std::vector<device_info> list = devices(kind);
    if (device.empty()) return list.empty() ? std::string() : list.front().name;
    for (const device_info& info : list) {
        if (info.name == device) return device;
    }
    return {};
}

std::optional<int> soft_mixer_backend::volume(device_kind kind, const std::string& device) {
    const std::string resolved = resolve(kind, device);
    if (resolved.empty()) return std::nullopt;
    return volume_->get(kind, resolved).percent;
}

bool soft_mixer_backend::set_volume(device_kind kind, const std::string& device, int percent) {
    const std::string resolved = resolve(kind, device);
    // An unknown device or a percent outside the range returns before the change is raised, so
    // listeners hear only of accepted settings.
    if (resolved.empty() || !volume_->set_volume(kind, resolved, percent)) return false;
    raise_change();
    return true;
}

std::optional<bool> soft_mixer_backend::muted(device_kind kind, const std::string& device) {
    const std::string resolved = resolve(kind, device);
    if (resolved.empty()) return std::nullopt;
    return volume_->get(kind, resolved).muted;
}

bool soft_mixer_backend::set_mute(device_kind kind, const std::string& device, bool mute) {
    const std::string resolved = resolve(kind, device);
    if (resolved.empty()) return false;
    volume_->set_mute(kind, resolved, mute);
    raise_change();
    return true;
}

void soft_mixer_backend::on_change(change_callback callback) {
    notifier_->set(std::move(callback));
}

void soft_mixer_backend::raise_change() {
    notifier_->raise();
}

}  // namespace sndio
