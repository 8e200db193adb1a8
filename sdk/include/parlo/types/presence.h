#pragma once

// Presence: the states a user or device can be in, the device kinds, and the state of the SDK's
// own long connection.

#include <cstdint>

namespace parlo::types {

enum class IMStatus : int32_t {
    Offline = 0,
    Online = 1,
    Busy = 2,
    Away = 3,
    Hidden = 4,  // signed in, shown to nobody else
};

// Single bits: a presence word keeps one 4-bit state per kind 1, 2 and 4. These are not the
// numbers of the directory service's device kinds; the schema converters map between them.
enum class DeviceType : int32_t {
    Unknown = 0,
    Windows = 1,
    IOS = 2,
    Android = 4,
};

enum class NetworkStatus : int32_t {
    Connected = 0,
    Connecting = 1,
    Disconnected = 2,
};

// Presence of one user on one device kind.
struct UserStatus {
    uint32_t userId = 0;
    DeviceType deviceType = DeviceType::Unknown;
    IMStatus status = IMStatus::Offline;
};

}  // namespace parlo::types
