#include "parlo_base/linux_platform.h"

#include <cstdio>

#include "parlo_base/device_id.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "winport/known_folders.h"
#include "winport/system_info.h"
#include "winport/version_stamp.h"

namespace parlo::common::platform {

Linux linuxPlatform PARLO_STATIC_OBJECT(platform);

namespace {

constexpr char unknownVersion[] = "0.0.0.0";

// "a.b.c.d" with four numbers of 16 bits, as the version stamp of the build writes it.
bool normalizedVersion(const std::string& stamp, std::string& version) {
    unsigned parts[4];
    int consumed = 0;
    if (std::sscanf(stamp.c_str(), "%u.%u.%u.%u%n", &parts[0], &parts[1], &parts[2], &parts[3], &consumed) !=
            4 ||
        static_cast<std::size_t>(consumed) != stamp.size())
        return false;
    for (unsigned part : parts)
        if (part > 0xFFFF) return false;
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    version = text;
    return true;
}

// A missing text is logged as "(null)", as a null string is.
const wchar_t* textOrNull(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

std::string Linux::getAppVersion() {
    return appVersion_.get([]() -> CachedText::Answer {
        const std::wstring program = winport::program_path();
        if (program.empty()) {
            PARLO_LOGE << "GetProcessFilePath failed.";
            return {unknownVersion, false};
        }
        const std::string stamp = Utils::toUTF8(winport::read_version_stamp(program));
        if (stamp.empty()) return {unknownVersion, true};  // a program built without a version
        std::string version;
        if (!normalizedVersion(stamp, version)) {
            PARLO_LOGE << "GetFileVersion failed.";
            return {unknownVersion, false};
        }
        return {version, true};
    });
}

std::string Linux::getOSName() {
    return osName_.get([] { return CachedText::Answer{winport::distribution_name(), true}; });
}

std::string Linux::getOSVersion() {
    return osVersion_.get([] {
        const winport::OsVersion version = winport::os_version();
        return CachedText::Answer{std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                                      std::to_string(version.build),
                                  true};
    });
}

std::string Linux::getRootPath() {
    return {};
}

std::string Linux::getLogPath() {
    return logPath_.get([this] { return CachedText::Answer{getRootPath() + "parlo_logs/", true}; });
}

std::string Linux::getDeviceId() {
    return deviceId_.get([] { return CachedText::Answer{loadOrCreateDeviceId(), true}; });
}

std::string Linux::getDeviceName() {
    return deviceName_.get([this]() -> CachedText::Answer {
        std::string name = winport::host_name();
        if (name.empty()) return {getOSName(), false};
        return {name, true};
    });
}

std::string Linux::getDeviceManufacturer() {
    return "Microsoft";
}
std::string Linux::getDeviceModel() {
    return "Windows";
}
std::string Linux::getDeviceBrand() {
    return "Microsoft";
}

void Linux::printDeviceInfo() {
    PARLO_LOGI << "system=" << getOSName();
    PARLO_LOGI << "systemVersion=" << getOSVersion();
    PARLO_LOGI << "appVersion=" << getAppVersion();
    PARLO_LOGI << "deviceId=" << getDeviceId();
    PARLO_LOGI << "deviceName=" << getDeviceName();
    PARLO_LOGI << "appFile=" << textOrNull(winport::program_path());
}

}  // namespace parlo::common::platform
