#include "parlo_base/platform_utils.h"

#include "parlo_base/linux_platform.h"

parlo::common::platform::PlatformBase& PlatformUtils::platform() {
    return parlo::common::platform::linuxPlatform;
}

std::string PlatformUtils::getOSName() {
    return platform().getOSName();
}
std::string PlatformUtils::getOSVersion() {
    return platform().getOSVersion();
}
std::string PlatformUtils::getRootPath() {
    return platform().getRootPath();
}
std::string PlatformUtils::getLogPath() {
    return platform().getLogPath();
}
std::string PlatformUtils::getDeviceId() {
    return platform().getDeviceId();
}
std::string PlatformUtils::getDeviceName() {
    return platform().getDeviceName();
}
std::string PlatformUtils::getDeviceManufacturer() {
    return platform().getDeviceManufacturer();
}
std::string PlatformUtils::getDeviceModel() {
    return platform().getDeviceModel();
}
std::string PlatformUtils::getDeviceBrand() {
    return platform().getDeviceBrand();
}
void PlatformUtils::printDeviceInfo() {
    platform().printDeviceInfo();
}
std::string PlatformUtils::getAppVersion() {
    return platform().getAppVersion();
}
