/*
 * Matches a choice against exact names before descriptions, and returns a pointer into the
 * caller's vector, valid only while its elements stay put.
 */
#include <algorithm>

#include "sndio/sound_backend.h"

namespace sndio {

const device_info* find_device(const std::vector<device_info>& devices, const std::string& choice) {
    if (choice.empty()) return nullptr;
    const auto named = std::find_if(devices.begin(), devices.end(),
                                    [&](const device_info& d) { return d.name == choice; });
    if (named != devices.end()) return &*named;
    const auto described = std::find_if(devices.begin(), devices.end(), [&](const device_info& d) {
        // The choice may hold more than the description: "Headset (USB)" finds a device described
        // as "Headset".
        return !d.description.empty() && choice.find(d.description) != std::string::npos;
    });
    return described != devices.end() ? &*described : nullptr;
}

}  // namespace sndio
