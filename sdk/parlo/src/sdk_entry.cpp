#include <algorithm>
#include <exception>

#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_base/platform_utils.h"
#include "parlo_core/file.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/sdk_log.h"
#include "parlo_core/utils.h"
#include "parlo_entry/long_connection_binding.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_storage/storage_mgr.h"

using parlo::manager::configMgr;

namespace {

constexpr std::int64_t secondsPerDay = 86400;
constexpr char initializeName[] = "parlo::SDKInitialize";
constexpr char shutdownName[] = "parlo::SDKShutdown";
// Its last pass cancels what is queued and closes the connection: well under a second.
constexpr std::chrono::seconds kProcessingStopWait{5};

// The entry points log under their names in the SDK's namespace, as their traces do.
#define PARLO_ENTRY_LOG(severity, name) PARLO_LOG_AS(::parlo::log::severity, name)

// The first problem of the settings, or null.
const char* settingsProblem(const SDKSettings& settings, bool hasNotifyHandler) {
    if (settings.server_host.empty()) return "settings.server_host is empty!!!";
    if (settings.server_port == 0) return "settings.server_port == 0!!!";
    if (settings.sid.empty()) return "settings.sid is empty!!!";
    if (settings.user_data_path.empty()) return "settings.user_data_path is empty!!!";
    if (!hasNotifyHandler) return "handler is nullptr!!";
    return nullptr;
}

void purgeOldLogs(const std::string& logFolder, uint8_t keepDays) {
    const std::int64_t maxAge = std::max<std::int64_t>(keepDays, 1) * secondsPerDay;
    parlo::common::File::removeFiles(logFolder, ".plog", maxAge);
    parlo::common::File::removeFiles(logFolder, ".logd", maxAge);
}

std::string nowText() {
    return parlo::common::Utils::formatTime(parlo::common::Utils::getNowMilliseconds() / 1000, "");
}

void logBanner(const char* function, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) PARLO_LOG_AS(parlo::log::info, function) << line;
}

}  // namespace

bool SDKInitialize(const SDKSettings& settings, std::shared_ptr<parlo::handler::INotifyHandler> notifyHandler,
                   std::shared_ptr<parlo::handler::IUserSyncHandler> userHandler,
                   std::shared_ptr<parlo::handler::IGroupSyncHandler> groupHandler,
                   std::shared_ptr<parlo::handler::IEnterpriseSyncHandle> enterpriseHandler,
                   std::shared_ptr<parlo::handler::IFriendSyncHandler> friendHandler) {
    try {
        const bool tookSettings = !configMgr.isInitialized();
        if (!configMgr.init(settings)) {
            PARLO_ENTRY_LOG(fatal, initializeName) << "init error!!!";
            return false;
        }
        const std::string logFolder = configMgr.getSdkLogPath();
        parlo::log::setupSdkLog(logFolder);

        if (const char* problem = settingsProblem(settings, notifyHandler != nullptr)) {
            PARLO_ENTRY_LOG(fatal, initializeName) << problem;
            // A refused first start leaves the SDK unconfigured, so the next call brings its own
            // settings. A running SDK keeps its settings: its threads read them.
            if (tookSettings) configMgr.uninit();
            return false;
        }
        purgeOldLogs(logFolder, settings.log_keep_days);
        logBanner(initializeName, parlo::log::startBannerLines(nowText()));

        parlo::log::FunctionTracer tracer(initializeName, __LINE__);
        PARLO_ENTRY_LOG(info, initializeName) << " settings.server_host=" << settings.server_host << ",";
        PARLO_ENTRY_LOG(info, initializeName) << " settings.server_port=" << settings.server_port << ",";
        PARLO_ENTRY_LOG(info, initializeName) << " settings.sid=" << settings.sid << ",";
        PARLO_ENTRY_LOG(info, initializeName)
            << " settings.user_data_path=" << settings.user_data_path << ",";
        PARLO_ENTRY_LOG(info, initializeName) << " settings.sdk_log_path=" << settings.sdk_log_path << ",";
        PlatformUtils::printDeviceInfo();

        parlo::manager::handlerMgr.setHandler(std::move(notifyHandler), std::move(userHandler),
                                              std::move(groupHandler), std::move(enterpriseHandler),
                                              std::move(friendHandler));
        parlo::manager::serviceCenterMgr.init();
        parlo::entry::bindLongConnection();
        PARLO_ENTRY_LOG(info, initializeName)
            << " clientInfo=" << parlo::manager::accountMgr.getClientInfo() << ",";
        return true;
    } catch (const std::exception& e) {
        PARLO_ENTRY_LOG(fatal, initializeName) << e.what();
        return false;
    }
}

void SDKInitIMService(const std::wstring& host, uint16_t port) {
    PARLO_ENTRY_LOG(info, "parlo::SDKInitIMService") << "im server " << host << ":" << port;
    parlo::manager::hostServiceMgr.setLongAvailableHost(parlo::common::Utils::toUTF8(host), port);
}

void SDKShutdown() {
    parlo::log::FunctionTracer tracer(shutdownName, __LINE__);
    try {
        parlo::manager::syncVersionMgr.reinitModuleSyncStatus();
        parlo::manager::syncVersionMgr.stopWaits();
        configMgr.shutdown();
        parlo::network::netHandler.stopProcess();
        // The processing thread uses the SDK's static objects: a process that exits after this
        // call must not still have it running while they are destroyed.
        const bool processingStopped = parlo::network::netHandler.waitStopped(kProcessingStopWait);
        if (!processingStopped)
            PARLO_ENTRY_LOG(error, shutdownName) << "the processing thread is still running";
        parlo::manager::taskPoolMgr.shutdown();
        // A task that ran on while the processing stopped may have queued a pack nothing sends.
        parlo::manager::sessionPackMgr.abandonAll();
        parlo::manager::StorageMgr::closeDB();
        // The client may unload its handlers' code before this library goes: its registered
        // handlers and the send handlers of requests still pending (filed, or in a task never
        // run) go now. With every SDK thread ended nothing calls them any more, and a cut request
        // ends unreported, as a dropped task does; a processing thread still running keeps them.
        if (processingStopped) {
            parlo::manager::taskPoolMgr.dropQueued();
            parlo::manager::serviceCenterMgr.releaseRequests();
            parlo::manager::handlerMgr.releaseHandlers();
        }
    } catch (const std::exception& e) {
        PARLO_ENTRY_LOG(error, shutdownName) << e.what();
        return;
    }
    logBanner(shutdownName, parlo::log::shutdownBannerLines(nowText()));
}
