#pragma once

// Devices of the account: those the service knows, and the live state of each device.

#include <cstdint>
#include <parlo/types/presence.h>
#include <string>

namespace parlo::types {

// A device known to the account; mirrors the account service's struct of the same name.
struct DeviceInfo {
    std::wstring deviceId;
    std::wstring deviceName;
    DeviceType deviceType = DeviceType::Unknown;  // mapped from the service's kinds, not copied
    std::wstring deviceAlias;
    std::wstring deviceVendor;
    std::wstring deviceModel;
    std::wstring ipaddress;
    std::wstring version;
};

// One device of the long connection's device-status reply.
struct DeviceStatusInfo {
    DeviceType deviceType = DeviceType::Unknown;  // the wire value unchanged
    IMStatus status = IMStatus::Offline;
    std::wstring devId;
    std::wstring ipaddr;
    std::wstring devModel;
    uint32_t extraValue = 0;  // carried as received, never interpreted
};

}  // namespace parlo::types
