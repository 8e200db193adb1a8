#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "parlo_base/cached_text.h"

struct SDKSettings;

namespace parlo::manager {

// The SDK's start settings, its per-user folders and the device facts it sends to the service.
// Settings are taken once, by the first init that succeeds, and stay fixed while the SDK runs.
class ConfigMgr {
public:
    // Milliseconds: the long connection's receive deadline and the RPC sockets' time-outs.
    static constexpr uint16_t requestTimeout = 15000;

    virtual ~ConfigMgr() = default;

    // True when the settings were taken (or had been taken before: logged, the new ones ignored).
    // Folders are kept with "/" separators and a final "/". False, taking nothing, for an empty
    // user_data_path, a folder whose text has no UTF-8 form, and after shutdown.
    bool init(const SDKSettings& settings);
    // Forgets the settings again. Only for a start that took them and was then refused, before
    // any other SDK thread reads them: taken settings are never rewritten.
    void uninit();
    // Clears the initialised flag and sets the shut-down flag, which stays for the process.
    void shutdown();
    bool isInitialized() const { return initialized_; }
    bool isShutdown() const { return shutdown_; }

    const std::string& getServerHost() const { return serverHost_; }
    uint16_t getServerPort() const { return serverPort_; }
    const std::string& getSid() const { return sid_; }
    uint16_t getRequestTimeout() const { return requestTimeout; }

    // The SDK log folder (ending in "/"), created on disk.
    std::string getSdkLogPath() const;

    enum PathType { userFolder = 0, databaseFolder = 1 };
    // <root><uid>/ for type 0, <root><uid>/db/ for type 1, created on disk. Another type is
    // logged and gives the user's folder.
    std::string getUserPath(uint32_t uid, int pathType) const;

    // Device facts, asked once from the platform and kept (an empty answer is asked again).
    std::string getOSVersion();
    std::string getAppVersion();
    std::string getDeviceId();
    std::string getDeviceName();
    std::string getDeviceVendor();
    std::string getDeviceModel();

private:
    std::atomic<bool> initialized_{false};
    std::atomic<bool> shutdown_{false};
    std::string serverHost_;
    uint16_t serverPort_ = 0;
    std::string userDataPath_;
    std::string sdkLogPath_;
    std::string sid_;
    common::CachedText osVersion_;
    common::CachedText appVersion_;
    common::CachedText deviceId_;
    common::CachedText deviceName_;
    common::CachedText deviceVendor_;
    common::CachedText deviceModel_;
};

extern ConfigMgr configMgr;

}  // namespace parlo::manager
