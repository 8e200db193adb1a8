#pragma once

#include <cstdint>
#include <parlo/types/message.h>
#include <set>
#include <string>
#include <vector>

namespace parlo::manager {

// The requests the managers start in the background, without a result callback: one operation
// per request class, with that class's start arguments, giving the request id (0 when refused).
// The engine's form starts them through the request centre (`doServiceNoCB`); a test installs
// its own form to see which requests a manager started, and nothing runs.
class BackgroundRequests {
public:
    virtual ~BackgroundRequests() = default;

    // parlo::service::im::GetSyncMsgService: a conversation's messages between two times.
    virtual std::uint32_t getSyncMsg(std::uint32_t reqid, std::uint32_t sessionId,
                                     types::SessionType sessionType, std::uint64_t beginTime,
                                     std::uint64_t endTime, std::uint8_t count, bool includeBegin,
                                     bool includeEnd) = 0;
    // parlo::service::user::GetSyncLatestVersions: the contact modules' versions, after a login.
    virtual std::uint32_t getSyncLatestVersions() = 0;
    // parlo::service::enter::GetUserEnters::setNeedServerPull: the next read of the user's
    // enterprises asks the server, not the local store.
    virtual void setUserEntersNeedServerPull(bool need) = 0;
    // parlo::service::friends::GetUserFriends: the chosen friends' records, stored on completion.
    virtual std::uint32_t getUserFriends(const std::set<std::uint32_t>& friendIds, bool isNotify) = 0;
    // parlo::service::group::GetGroupInfo: one group card.
    virtual std::uint32_t getGroupInfo(std::uint32_t groupId, bool isSyncNotify) = 0;
    // parlo::service::group::GetGroupsMembers: the member lists of the groups, in one request.
    virtual std::uint32_t getGroupsMembers(const std::vector<std::uint32_t>& groupIds) = 0;
    // parlo::service::group::SyncGroupVersionRecords: a group's changes since its stored version.
    virtual std::uint32_t syncGroupVersionRecords(std::uint32_t groupId) = 0;
    // parlo::service::enter::SyncEnterVersionRecords: one stored enterprise's directory changes.
    virtual std::uint32_t syncEnterVersionRecords(std::uint32_t enterId) = 0;
    // parlo::service::enter::GetEnterInfo: one enterprise's information, told to the application
    // when `isSyncNotify`.
    virtual std::uint32_t getEnterInfo(std::uint32_t enterId, bool isSyncNotify) = 0;
    // parlo::service::enter::GetUserEnters: the user's enterprises, replacing the stored ones
    // when `isClear` (the enterprise module's full reload).
    virtual std::uint32_t getUserEnters(bool isClear) = 0;
    // parlo::service::group::GetUserGroups: the user's groups, replacing the stored ones when
    // `isClear` (the group module's full reload).
    virtual std::uint32_t getUserGroups(bool isClear) = 0;
    // parlo::service::enter::GetEnterUserInfos: member cards of one enterprise, in list order.
    virtual std::uint32_t getEnterUserInfos(std::uint32_t enterId, const std::vector<std::uint32_t>& userIds,
                                            bool isSyncNotify) = 0;
    // parlo::service::user::GetPublicInfos: users' public profiles, in list order.
    virtual std::uint32_t getPublicInfos(const std::vector<std::uint32_t>& userIds, bool isSyncNotify) = 0;
    // parlo::service::enter::GetDeptMemberInfo: one membership of a department.
    virtual std::uint32_t getDeptMemberInfo(std::uint32_t enterId, const std::string& deptId,
                                            std::uint32_t userId, bool isSyncNotify) = 0;
};

// The form in force: the engine's unless another was installed.
BackgroundRequests& backgroundRequests();
// Installs `replacement` process-wide; nullptr restores the engine's. The caller keeps it alive
// until it is replaced.
void setBackgroundRequests(BackgroundRequests* replacement);

}  // namespace parlo::manager
