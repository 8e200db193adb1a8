#pragma once

// The contact modules' version sync after a login (1 enterprise, 2 group, 3 friend, 4 user):
// `GetSyncLatestVersions` asks the user service for every module's latest version and decides,
// module by module, between nothing to fetch, a full reload and the changes since the stored
// version, which `GetVersionRecords` fetches, keeps as pending sync records with the reached
// version and hands to the module's manager. Both run without a callback and without waiting for
// any module: they are what moves the modules' statuses on.

#include <cstdint>
#include <rpc/UserService.h>
#include <set>

#include "parlo_services/base_service_thrift_ex.h"

namespace parlo::service::user {

namespace rpc = ::pro::ferlo::vod::cross::client::user::service;

class GetSyncLatestVersions final
    : public BaseServiceThriftEx<rpc::UserService_getSyncLatestVersions_pargs,
                                 rpc::UserService_getSyncLatestVersions_presult, rpc::SyncVersionResult> {
public:
    GetSyncLatestVersions();

    std::uint32_t doService();
    void onServiceThread() override;
    void onCompleted(rpc::SyncVersionResult& completed) override;

private:
    // One module the reply names.
    static void syncModule(int moduleType, std::int32_t latestVersion);
    // The module reloaded whole; its status is 2 before the reload starts.
    static void pull(unsigned moduleType);
};

class GetVersionRecords final
    : public BaseServiceThriftEx<rpc::UserService_getVersionRecords_pargs,
                                 rpc::UserService_getVersionRecords_presult, rpc::VersionRecordsResult> {
public:
    GetVersionRecords();

    std::uint32_t doService(std::int8_t moduleType, std::int32_t currentVersion, std::int32_t latestVersion);
    void onServiceThread() override;
    void onCompleted(rpc::VersionRecordsResult& completed) override;

private:
    // Keeps the records and the reached version and has the module's manager apply them; false,
    // with nothing kept and the module failed, when the records cannot be stored.
    static bool syncLatestVersion(int moduleType, std::int32_t currentVersion, std::int32_t latestVersion,
                                  const std::set<std::int32_t>& fulls, const std::set<std::int32_t>& deletes,
                                  const std::set<std::int32_t>& updates);

    std::int8_t moduleType_ = 0;
    std::int32_t currentVersion_ = 0;
    std::int32_t latestVersion_ = 0;
};

}  // namespace parlo::service::user
