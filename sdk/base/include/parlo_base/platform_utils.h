#pragma once

#include <string>

namespace parlo::common::platform {
class PlatformBase;
}

// Static access to the process's platform object: each operation forwards to it unchanged.
class PlatformUtils {
public:
    static std::string getOSName();
    static std::string getOSVersion();
    static std::string getRootPath();
    static std::string getLogPath();
    static std::string getDeviceId();
    static std::string getDeviceName();
    static std::string getDeviceManufacturer();
    static std::string getDeviceModel();
    static std::string getDeviceBrand();
    static void printDeviceInfo();
    static std::string getAppVersion();

private:
    static parlo::common::platform::PlatformBase& platform();
};
