#include "parlo_clients/contact_version_sync.h"

#include "parlo_clients/friend_requests.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service::user {

using common::Utils;
using manager::handlerMgr;
using manager::SyncVersionMgr;
using manager::syncVersionMgr;

namespace {

constexpr const char* userService = "ZedorAveruvUserService";

// A module counts as enabled when its sync handler was given; the user module goes with the user
// handler, whose service this sync runs on. Types outside 1..4 count as enabled.
bool isSyncEnabled(int moduleType) {
    switch (moduleType) {
        case SyncVersionMgr::enterprise:
            return handlerMgr.isEnterpriseEnabled();
        case SyncVersionMgr::group:
            return handlerMgr.isGroupEnabled();
        case SyncVersionMgr::friends:
            return handlerMgr.isFriendEnabled();
        case SyncVersionMgr::user:
            return handlerMgr.isUserEnabled();
        default:
            return true;
    }
}

std::set<std::uint32_t> ids(const std::set<std::int32_t>& values) {
    return {values.begin(), values.end()};
}

}  // namespace

GetSyncLatestVersions::GetSyncLatestVersions() : BaseServiceThriftEx(userService, "getSyncLatestVersions") {}

std::uint32_t GetSyncLatestVersions::doService() {
    PARLO_LOGI << " reqid=" << getReqid() << ",";
    return beginService(false);
}

void GetSyncLatestVersions::onServiceThread() {
    writeArgs(rpc::UserService_getSyncLatestVersions_pargs());
}

void GetSyncLatestVersions::onCompleted(rpc::SyncVersionResult& completed) {
    PARLO_LOGI << " reqid=" << getReqid() << ", code=" << completed.resultcode
               << ", message=" << completed.resultmsg;
    if (completed.resultcode != RESULT_SUCCESS) {
        PARLO_LOGE << "";
        syncVersionMgr.setAllModuleSyncStatus(SyncVersionMgr::failed);
        return;
    }
    for (const auto& [moduleType, latestVersion] : completed.result) syncModule(moduleType, latestVersion);
    // A module the reply leaves out would stay pending all session, and every request of its
    // service would wait out the sync's time limit: it fails instead.
    for (const int moduleType :
         {SyncVersionMgr::enterprise, SyncVersionMgr::group, SyncVersionMgr::friends, SyncVersionMgr::user}) {
        if (completed.result.contains(static_cast<std::int8_t>(moduleType)) || !isSyncEnabled(moduleType))
            continue;
        PARLO_LOGW << " moduleType=" << moduleType << ", not in the reply; the module's sync failed.";
        syncVersionMgr.setModuleSyncStatus(static_cast<unsigned>(moduleType), SyncVersionMgr::failed);
    }
}

void GetSyncLatestVersions::syncModule(int moduleType, std::int32_t latestVersion) {
    if (!isSyncEnabled(moduleType)) {
        PARLO_LOGW << "current module is disabled!!"
                   << " moduleType=" << moduleType << ","
                   << " latestVersion=" << latestVersion << ",";
        return;
    }
    const std::int32_t currentVersion = syncVersionMgr.getModuleVersion(moduleType);
    PARLO_LOGI << " moduleType=" << moduleType << ","
               << " latestVersion=" << latestVersion << ","
               << " currentVersion=" << currentVersion << ",";
    if (currentVersion > latestVersion)
        PARLO_LOGE << "currentVersion > latestVersion "
                   << " moduleType=" << moduleType << ","
                   << " currentVersion=" << currentVersion << ","
                   << " latestVersion=" << latestVersion << ",";
    if (currentVersion == -1 || currentVersion > latestVersion) {
        if (moduleType == SyncVersionMgr::user) {
            syncVersionMgr.saveModuleVersion(moduleType, latestVersion);
            syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user, SyncVersionMgr::succeeded);
        } else {
            pull(static_cast<unsigned>(moduleType));
        }
    } else if (currentVersion < latestVersion) {
        manager::serviceCenterMgr.doServiceNoCB<GetVersionRecords>(static_cast<std::int8_t>(moduleType),
                                                                   currentVersion, latestVersion);
    } else {
        syncVersionMgr.startSyncLatestVersion(static_cast<unsigned>(moduleType));
    }
}

void GetSyncLatestVersions::pull(unsigned moduleType) {
    // The friend reload answers from the local copy while a version is stored and the module is
    // at 2: with no version it reaches the service, whose list and version replace the copy.
    if (moduleType == SyncVersionMgr::friends) syncVersionMgr.saveModuleVersion(SyncVersionMgr::friends, -1);
    syncVersionMgr.setModuleSyncStatus(moduleType, SyncVersionMgr::succeeded);
    PARLO_LOGI << "pull module " << moduleType;
    switch (moduleType) {
        case SyncVersionMgr::enterprise:
            manager::backgroundRequests().getUserEnters(true);
            break;
        case SyncVersionMgr::group:
            manager::backgroundRequests().getUserGroups(true);
            break;
        case SyncVersionMgr::friends:
            manager::serviceCenterMgr.doServiceNoCB<friends::GetFriends>(true);
            break;
        case SyncVersionMgr::user:
            break;
        default:
            PARLO_LOGF << "moduleType " << moduleType << " unknown!!!!";
    }
}

GetVersionRecords::GetVersionRecords() : BaseServiceThriftEx(userService, "getVersionRecords") {}

std::uint32_t GetVersionRecords::doService(std::int8_t moduleType, std::int32_t currentVersion,
                                           std::int32_t latestVersion) {
    moduleType_ = moduleType;
    currentVersion_ = currentVersion;
    latestVersion_ = latestVersion;
    PARLO_LOGI << " reqid=" << getReqid() << ","
               << " moduleType=" << +moduleType << ","
               << " currentVersion=" << currentVersion << ","
               << " latestVersion=" << latestVersion << ",";
    return beginService(false);
}

void GetVersionRecords::onServiceThread() {
    rpc::UserService_getVersionRecords_pargs args;
    args.moduleType = &moduleType_;
    args.currentVersion = &currentVersion_;
    writeArgs(args);
}

void GetVersionRecords::onCompleted(rpc::VersionRecordsResult& completed) {
    PARLO_LOGI << " reqid=" << getReqid() << ", code=" << completed.resultcode
               << ", message=" << completed.resultmsg;
    if (completed.resultcode != RESULT_SUCCESS) {
        syncVersionMgr.setModuleSyncStatus(static_cast<unsigned>(moduleType_), SyncVersionMgr::failed);
        return;
    }
    const auto& records = completed.result;
    for (const auto& [name, values] :
         {std::pair{"fulls=", &records.fulls}, std::pair{"deletes=", &records.deletes},
          std::pair{"updates=", &records.updates}})
        PARLO_LOGI << " currentVersion=" << currentVersion_ << ","
                   << " latestVersion=" << latestVersion_ << ","
                   << " moduleType=" << +moduleType_ << "," << name << Utils::setToString(*values);
    if (!syncLatestVersion(moduleType_, currentVersion_, latestVersion_, records.fulls, records.deletes,
                           records.updates))
        PARLO_LOGE << "syncLatestVersion failed.";
}

bool GetVersionRecords::syncLatestVersion(int moduleType, std::int32_t currentVersion,
                                          std::int32_t latestVersion, const std::set<std::int32_t>& fulls,
                                          const std::set<std::int32_t>& deletes,
                                          const std::set<std::int32_t>& updates) {
    const auto module = static_cast<unsigned>(moduleType);
    if (!syncVersionMgr.saveSyncInfo(module, currentVersion, latestVersion, ids(fulls), ids(deletes),
                                     ids(updates))) {
        syncVersionMgr.setModuleSyncStatus(module, SyncVersionMgr::failed);
        return false;
    }
    if (!syncVersionMgr.saveModuleVersion(moduleType, latestVersion))
        PARLO_LOGE << " serverVersion=" << latestVersion << " save failed.";
    syncVersionMgr.startSyncLatestVersion(module);
    return true;
}

}  // namespace parlo::service::user
