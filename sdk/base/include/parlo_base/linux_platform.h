#pragma once

#include "parlo_base/cached_text.h"
#include "parlo_base/platform_base.h"

namespace parlo::common::platform {

// The platform facts on Linux. The client presents itself to the service as the documented
// desktop client (manufacturer, model and brand texts), since the service keys on them; the
// operating-system facts are the real ones (distribution name, kernel release).
class Linux final : public PlatformBase {
public:
    std::string getAppVersion() override;
    std::string getOSName() override;
    std::string getOSVersion() override;
    std::string getRootPath() override;
    std::string getLogPath() override;
    // Kept in the user's key/value store, so every process of the user has the same id.
    std::string getDeviceId() override;
    std::string getDeviceName() override;
    std::string getDeviceManufacturer() override;
    std::string getDeviceModel() override;
    std::string getDeviceBrand() override;
    void printDeviceInfo() override;

private:
    CachedText appVersion_;
    CachedText osName_;
    CachedText osVersion_;
    CachedText logPath_;
    CachedText deviceId_;
    CachedText deviceName_;
};

// The process's platform object.
extern Linux linuxPlatform;

}  // namespace parlo::common::platform
