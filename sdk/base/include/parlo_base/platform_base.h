#pragma once

#include <string>

namespace parlo::common::platform {

// What the SDK tells the service about the machine it runs on. All texts are UTF-8. The
// declaration order is the slot order of the interface.
class PlatformBase {
public:
    virtual ~PlatformBase() = default;

    virtual std::string getAppVersion() = 0;
    virtual std::string getOSName() = 0;
    virtual std::string getOSVersion() = 0;
    virtual std::string getRootPath() = 0;
    virtual std::string getLogPath() = 0;
    virtual std::string getDeviceId() = 0;
    virtual std::string getDeviceName() = 0;
    virtual std::string getDeviceManufacturer() = 0;
    virtual std::string getDeviceModel() = 0;
    virtual std::string getDeviceBrand() = 0;
    // Writes the device facts to the SDK log; asks nothing while INFO is not logged.
    virtual void printDeviceInfo() = 0;
};

}  // namespace parlo::common::platform
