/*
 * Passes the managers' background server requests on to the service classes, behind an interface
 * whose implementation can be swapped at run time. A caller asks backgroundRequests() for the
 * interface and gets the installed replacement, or the built-in engine object when none is
 * installed. The engine's request methods start a service through serviceCenterMgr and return its
 * number unchanged. The atomic pointer is the only state kept here.
 */
#include "parlo_managers/background_requests.h"

#include <atomic>

#include "parlo_clients/contact_version_sync.h"
#include "parlo_clients/enter_member_reads.h"
#include "parlo_clients/enterprise_sync.h"
#include "parlo_clients/friend_requests.h"
#include "parlo_clients/get_enter_user_infos.h"
#include "parlo_clients/get_group_info.h"
#include "parlo_clients/get_groups_members.h"
#include "parlo_clients/get_user_enters.h"
#include "parlo_clients/get_user_groups.h"
#include "parlo_clients/sync_enter_version_records.h"
#include "parlo_clients/sync_group_version_records.h"
#include "parlo_clients/user_info_reads.h"
#include "parlo_services/im/get_sync_msg_service.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::manager {
namespace {

// Has no data members: its methods only pass their arguments on, so one shared object serves every
// caller.
class EngineRequests final : public BackgroundRequests {
public:
    std::uint32_t getSyncMsg(std::uint32_t reqid, std::uint32_t sessionId, types::SessionType sessionType,
                             std::uint64_t beginTime, std::uint64_t endTime, std::uint8_t count,
                             bool includeBegin, bool includeEnd) override {
        // Keep the argument order in step with the service: the two times share a type and so do
        // the two flags, so a swapped pair would still compile.
        return serviceCenterMgr.doServiceNoCB<service::im::GetSyncMsgService>(
            reqid, sessionId, sessionType, beginTime, endTime, count, includeBegin, includeEnd);
    }

    std::uint32_t getSyncLatestVersions() override {
        return serviceCenterMgr.doServiceNoCB<service::user::GetSyncLatestVersions>();
    }

    void setUserEntersNeedServerPull(bool need) override {
        // A static call on the service class, not a request through the service center, so there
        // is no number to return.
        service::enter::GetUserEnters::setNeedServerPull(need);
    }

    std::uint32_t getUserFriends(const std::set<std::uint32_t>& friendIds, bool isNotify) override {
        return serviceCenterMgr.doServiceNoCB<service::friends::GetUserFriends>(friendIds, isNotify);
    }

    std::uint32_t getGroupInfo(std::uint32_t groupId, bool isSyncNotify) override {
        return serviceCenterMgr.doServiceNoCB<service::group::GetGroupInfo>(groupId, isSyncNotify);
    }

    std::uint32_t getGroupsMembers(const std::vector<std::uint32_t>& groupIds) override {
        return serviceCenterMgr.doServiceNoCB<service::group::GetGroupsMembers>(groupIds);
    }

    std::uint32_t syncGroupVersionRecords(std::uint32_t groupId) override {
        return serviceCenterMgr.doServiceNoCB<service::group::SyncGroupVersionRecords>(groupId);
    }

    std::uint32_t syncEnterVersionRecords(std::uint32_t enterId) override {
        return serviceCenterMgr.doServiceNoCB<service::enter::SyncEnterVersionRecords>(enterId);
    }

    std::uint32_t getEnterInfo(std::uint32_t enterId, bool isSyncNotify) override {
        return serviceCenterMgr.doServiceNoCB<service::enter::GetEnterInfo>(enterId, isSyncNotify);
    }

    std::uint32_t getUserEnters(bool isClear) override {
        return serviceCenterMgr.doServiceNoCB<service::enter::GetUserEnters>(isClear);
    }

    std::uint32_t getUserGroups(bool isClear) override {
        return serviceCenterMgr.doServiceNoCB<service::group::GetUserGroups>(isClear);
    }

    std::uint32_t getEnterUserInfos(std::uint32_t enterId, const std::vector<std::uint32_t>& userIds,
                                    bool isSyncNotify) override {
        return serviceCenterMgr.doServiceNoCB<service::enter::GetEnterUserInfos>(enterId, userIds,
                                                                                 isSyncNotify);
    }

    std::uint32_t getPublicInfos(const std::vector<std::uint32_t>& userIds, bool isSyncNotify) override {
        // The wire carries user numbers as i32.
        const std::vector<std::int32_t> numbers(userIds.begin(), userIds.end());
        // An id above 2147483647 is negative in `numbers`: 4294967295 becomes -1. The 32 bits stay
        // the same, so a cast back to std::uint32_t restores the id.
        return serviceCenterMgr.doServiceNoCB<service::user::GetPublicInfos>(numbers, isSyncNotify);
    }

    std::uint32_t getDeptMemberInfo(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                    bool isSyncNotify) override {
        return serviceCenterMgr.doServiceNoCB<service::enter::GetDeptMemberInfo>(enterId, deptId, userId,
                                                                                 isSyncNotify);
    }
};

// Constant-initialised, so it is there before any static object of the SDK is made.
EngineRequests engineRequests;
// Null means that the engine object answers. The pointer does not own its target, as nothing here
// deletes it.
std::atomic<BackgroundRequests*> installed{nullptr};

}  // namespace

// Looks the pointer up on each call; a caller that keeps the reference stays with the old
// implementation after a swap.
BackgroundRequests& backgroundRequests() {
    // Pairs with the release store in setBackgroundRequests: a thread that sees the new pointer
    // also sees the object as it was built before the store.
    BackgroundRequests* replacement = installed.load(std::memory_order_acquire);
    return replacement != nullptr ? *replacement : engineRequests;
}

// Null brings the engine object back. The swap does not wait for calls still running in the
// previous replacement, so that object must outlive them.
void setBackgroundRequests(BackgroundRequests* replacement) {
    installed.store(replacement, std::memory_order_release);
}

}  // namespace parlo::manager
