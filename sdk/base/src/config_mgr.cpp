#include "parlo_base/config_mgr.h"

#include <algorithm>

#include "parlo/sdk.h"
#include "parlo_base/platform_utils.h"
#include "parlo_base/static_order.h"
#include "parlo_core/file.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::manager {

ConfigMgr configMgr PARLO_STATIC_OBJECT(configMgr);

namespace {

// A folder setting as the SDK uses it: UTF-8 with "/" separators, ending in "/". False when the
// wide text has no faithful UTF-8 form (a lone surrogate, an embedded NUL): a shortened text
// would name another folder.
bool folderText(const std::wstring& setting, std::string& folder) {
    std::string text = common::Utils::toUTF8(setting);
    if (text.empty() || common::Utils::toUnicode(text) != setting) return false;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.back() != '/') text += '/';
    folder = std::move(text);
    return true;
}

common::CachedText::Answer asked(std::string (*platformOperation)()) {
    return {platformOperation(), true};
}

}  // namespace

bool ConfigMgr::init(const SDKSettings& settings) {
    if (shutdown_) return false;
    if (initialized_) {
        PARLO_LOGW << "this is initialized!!!!";
        return true;
    }
    std::string root, logFolder;
    if (!folderText(settings.user_data_path, root)) return false;
    if (settings.sdk_log_path.empty())
        logFolder = root + "parlo_logs/";
    else if (!folderText(settings.sdk_log_path, logFolder))
        return false;
    serverHost_ = common::Utils::toUTF8(settings.server_host);
    serverPort_ = settings.server_port;
    sid_ = common::Utils::toUTF8(settings.sid);
    userDataPath_ = std::move(root);
    sdkLogPath_ = std::move(logFolder);
    initialized_ = true;
    return true;
}

void ConfigMgr::uninit() {
    initialized_ = false;
}

void ConfigMgr::shutdown() {
    shutdown_ = true;
    initialized_ = false;
}

std::string ConfigMgr::getSdkLogPath() const {
    common::File::createDirs(sdkLogPath_);
    return sdkLogPath_;
}

std::string ConfigMgr::getUserPath(uint32_t uid, int pathType) const {
    std::string path = userDataPath_ + std::to_string(uid) + "/";
    if (pathType == databaseFolder)
        path += "db/";
    else if (pathType != userFolder)
        PARLO_LOGF << "pathType unknwon!!!";
    common::File::createDirs(path);
    return path;
}

std::string ConfigMgr::getOSVersion() {
    return osVersion_.get([] { return asked(PlatformUtils::getOSVersion); });
}
std::string ConfigMgr::getAppVersion() {
    return appVersion_.get([] { return asked(PlatformUtils::getAppVersion); });
}
std::string ConfigMgr::getDeviceId() {
    return deviceId_.get([] { return asked(PlatformUtils::getDeviceId); });
}
std::string ConfigMgr::getDeviceName() {
    return deviceName_.get([] { return asked(PlatformUtils::getDeviceName); });
}
std::string ConfigMgr::getDeviceVendor() {
    return deviceVendor_.get([] { return asked(PlatformUtils::getDeviceManufacturer); });
}
std::string ConfigMgr::getDeviceModel() {
    return deviceModel_.get([] { return asked(PlatformUtils::getDeviceModel); });
}

}  // namespace parlo::manager
